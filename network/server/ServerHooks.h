#pragma once

#include <functional>
#include <qcoro/qcorotask.h>

class ProviderContainer;

// What starting and stopping the server does in other parts of the program: ending the gallery
// sessions and DNS-SD advertising and browsing. Each hook is a no-op until its part fills it in.
struct ServerHooks {
    // Ends this device's outgoing session (the display is told; a quick scan follows).
    std::function<QCoro::Task<>()> endOutgoingSession;
    // Ends the incoming session and closes its display page (the source is told; a quick scan follows).
    std::function<QCoro::Task<>()> endIncomingSession;
    // Starts advertising the server's port and browsing; not awaited by the start.
    std::function<void(int port)> startMdns;
    // Stops both, whatever the setting.
    std::function<QCoro::Task<>()> stopMdns;

    // The hooks of the program, wired to the parts of `container` that provide them.
    static ServerHooks forContainer(ProviderContainer& container);
};
