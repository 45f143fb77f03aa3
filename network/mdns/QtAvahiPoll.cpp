#include "network/mdns/QtAvahiPoll.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <sys/time.h>

// The C structs Avahi declares opaque; their layout is ours.
struct AvahiWatch {
    int fd = -1;
    AvahiWatchCallback callback = nullptr;
    void* userdata = nullptr;
    // The events of the notification being delivered; Avahi asks for them from inside the callback.
    AvahiWatchEvent delivered = static_cast<AvahiWatchEvent>(0);
    // Notifiers are released with deleteLater: Avahi may free a watch from inside its own callback,
    // which runs inside the notifier's signal.
    QSocketNotifier* readNotifier = nullptr;
    QSocketNotifier* writeNotifier = nullptr;
};

struct AvahiTimeout {
    AvahiTimeoutCallback callback = nullptr;
    void* userdata = nullptr;
    // Released with deleteLater for the same reason as the notifiers.
    QTimer* timer = nullptr;
};

namespace {

void deliver(AvahiWatch* watch, AvahiWatchEvent event) {
    watch->delivered = event;
    // The callback may free the watch: nothing here touches it afterwards.
    watch->callback(watch, watch->fd, event, watch->userdata);
}

void releaseNotifier(QSocketNotifier*& notifier) {
    if (notifier == nullptr)
        return;
    notifier->setEnabled(false);
    notifier->disconnect();
    notifier->deleteLater();
    notifier = nullptr;
}

void applyEvents(AvahiWatch* watch, AvahiWatchEvent events) {
    // Errors and hang-ups are reported by poll() together with readability; the read notifier carries
    // them, so a watch that asks only for them still needs one.
    const bool wantsRead = (events & (AVAHI_WATCH_IN | AVAHI_WATCH_ERR | AVAHI_WATCH_HUP)) != 0;
    const bool wantsWrite = (events & AVAHI_WATCH_OUT) != 0;
    if (wantsRead && watch->readNotifier == nullptr) {
        watch->readNotifier = new QSocketNotifier(watch->fd, QSocketNotifier::Read);
        QObject::connect(watch->readNotifier, &QSocketNotifier::activated, watch->readNotifier,
                         [watch] { deliver(watch, AVAHI_WATCH_IN); });
    } else if (!wantsRead) {
        releaseNotifier(watch->readNotifier);
    }
    if (wantsWrite && watch->writeNotifier == nullptr) {
        watch->writeNotifier = new QSocketNotifier(watch->fd, QSocketNotifier::Write);
        QObject::connect(watch->writeNotifier, &QSocketNotifier::activated, watch->writeNotifier,
                         [watch] { deliver(watch, AVAHI_WATCH_OUT); });
    } else if (!wantsWrite) {
        releaseNotifier(watch->writeNotifier);
    }
    if (watch->readNotifier != nullptr)
        watch->readNotifier->setEnabled(true);
    if (watch->writeNotifier != nullptr)
        watch->writeNotifier->setEnabled(true);
}

AvahiWatch* watchNew(const AvahiPoll*, int fd, AvahiWatchEvent events, AvahiWatchCallback callback,
                     void* userdata) {
    auto* watch = new AvahiWatch;
    watch->fd = fd;
    watch->callback = callback;
    watch->userdata = userdata;
    applyEvents(watch, events);
    return watch;
}

void watchUpdate(AvahiWatch* watch, AvahiWatchEvent events) {
    applyEvents(watch, events);
}

AvahiWatchEvent watchGetEvents(AvahiWatch* watch) {
    return watch->delivered;
}

void watchFree(AvahiWatch* watch) {
    releaseNotifier(watch->readNotifier);
    releaseNotifier(watch->writeNotifier);
    delete watch;
}

// Avahi gives absolute times on the wall clock (gettimeofday), as its own event loops do.
std::chrono::milliseconds untilDue(const struct timeval* due) {
    struct timeval now {};
    gettimeofday(&now, nullptr);
    const auto dueUs = std::chrono::seconds(due->tv_sec) + std::chrono::microseconds(due->tv_usec);
    const auto nowUs = std::chrono::seconds(now.tv_sec) + std::chrono::microseconds(now.tv_usec);
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(dueUs - nowUs);
    return std::max(remaining, std::chrono::milliseconds(0));
}

void scheduleTimeout(AvahiTimeout* timeout, const struct timeval* due) {
    if (due == nullptr) {
        timeout->timer->stop();
        return;
    }
    timeout->timer->start(untilDue(due));
}

AvahiTimeout* timeoutNew(const AvahiPoll*, const struct timeval* due, AvahiTimeoutCallback callback,
                         void* userdata) {
    auto* timeout = new AvahiTimeout;
    timeout->callback = callback;
    timeout->userdata = userdata;
    timeout->timer = new QTimer;
    timeout->timer->setSingleShot(true);
    timeout->timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timeout->timer, &QTimer::timeout, timeout->timer, [timeout] {
        // The callback may update or free the time-out: nothing here touches it afterwards.
        timeout->callback(timeout, timeout->userdata);
    });
    scheduleTimeout(timeout, due);
    return timeout;
}

void timeoutUpdate(AvahiTimeout* timeout, const struct timeval* due) {
    scheduleTimeout(timeout, due);
}

void timeoutFree(AvahiTimeout* timeout) {
    timeout->timer->stop();
    timeout->timer->disconnect();
    timeout->timer->deleteLater();
    delete timeout;
}

} // namespace

QtAvahiPoll::QtAvahiPoll() {
    api_.userdata = this;
    api_.watch_new = watchNew;
    api_.watch_update = watchUpdate;
    api_.watch_get_events = watchGetEvents;
    api_.watch_free = watchFree;
    api_.timeout_new = timeoutNew;
    api_.timeout_update = timeoutUpdate;
    api_.timeout_free = timeoutFree;
}

QtAvahiPoll::~QtAvahiPoll() = default;
