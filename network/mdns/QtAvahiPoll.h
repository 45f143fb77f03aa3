#pragma once

#include <avahi-common/watch.h>

// Avahi's main-loop interface served by the Qt event loop: file-descriptor watches become socket
// notifiers and time-outs become single-shot timers, so the Avahi client runs on the program's one
// event loop instead of a thread of its own. Every watch and time-out must be freed (Avahi's client
// does so when it is freed) before this object goes.
class QtAvahiPoll {
public:
    QtAvahiPoll();
    ~QtAvahiPoll();

    QtAvahiPoll(const QtAvahiPoll&) = delete;
    QtAvahiPoll& operator=(const QtAvahiPoll&) = delete;

    const AvahiPoll* api() const { return &api_; }

private:
    AvahiPoll api_;
};
