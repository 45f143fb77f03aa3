#pragma once

#include "network/server/ServerRequest.h"
#include "network/server/ServerResponse.h"
#include "network/server/ServerSessions.h"

#include <memory>
#include <qcoro/qcorotask.h>

class GallerySessionController;

// The gallery-session API on the server: the request that starts a session on the display, the end of
// a session on either side, what the source serves its display (the item list, the pictures, the state
// reports, the health check), and what the display answers its source (commands, the full-screen switch,
// its state). The routes of a running session guard with its id and bearer token before anything else,
// except the full-screen switch, which checks its body first; the request that starts one guards with
// the pairing and the caller's certificate.
class SessionRoutes : public ServerSessions {
public:
    static inline const QString basePath = QStringLiteral("/vorelt/remote/gallery/session");

    explicit SessionRoutes(std::shared_ptr<GallerySessionController> controller);

    void registerRoutes(HttpRouter& router) override;
    QCoro::Task<> endOutgoingSession() override;
    QCoro::Task<> endIncomingSession() override;

    static QCoro::Task<ServerResponse> requestSession(std::shared_ptr<GallerySessionController> controller,
                                                      ServerRequest request);
    static QCoro::Task<ServerResponse> endSession(std::shared_ptr<GallerySessionController> controller,
                                                  ServerRequest request);
    static QCoro::Task<ServerResponse> items(std::shared_ptr<GallerySessionController> controller,
                                             ServerRequest request);
    static QCoro::Task<ServerResponse> asset(std::shared_ptr<GallerySessionController> controller,
                                             ServerRequest request);
    static QCoro::Task<ServerResponse> receiverState(std::shared_ptr<GallerySessionController> controller,
                                                     ServerRequest request);
    static QCoro::Task<ServerResponse> health(std::shared_ptr<GallerySessionController> controller,
                                              ServerRequest request);

    // The display's presentation: a command of the source, the full-screen switch as a fullscreen
    // command, and the show's state, which also brings the source's right to steer it up to date.
    static QCoro::Task<ServerResponse> command(std::shared_ptr<GallerySessionController> controller,
                                               ServerRequest request);
    static QCoro::Task<ServerResponse> display(std::shared_ptr<GallerySessionController> controller,
                                               ServerRequest request);
    static QCoro::Task<ServerResponse> state(std::shared_ptr<GallerySessionController> controller,
                                             ServerRequest request);

private:
    std::shared_ptr<GallerySessionController> controller_;
};
