#pragma once

#include <qcoro/qcorotask.h>

class HttpRouter;

// The gallery sessions as the server sees them: their routes go on the router of every start, and a
// stop ends them before the server closes. The gallery implements this, since the device network may
// not see it.
class ServerSessions {
public:
    virtual ~ServerSessions() = default;

    // Mounts the gallery-session routes, after the device routes.
    virtual void registerRoutes(HttpRouter& router) = 0;
    // Ends this device's outgoing session (the display is told; a quick scan follows).
    virtual QCoro::Task<> endOutgoingSession() = 0;
    // Ends the incoming session and closes its display page (the source is told; a quick scan follows).
    virtual QCoro::Task<> endIncomingSession() = 0;
};
