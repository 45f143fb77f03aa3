#pragma once

#include "network/server/ServerRequest.h"
#include "network/server/ServerResponse.h"

#include <memory>
#include <qcoro/qcorotask.h>

class AppWindowActions;

// POST "/vorelt/remote/show": a second start of the program on this computer asks the running one to
// bring its window forward. Only that second start may: the request must come from a loopback address,
// over a connection whose client certificate is this device's own, and carry the access token of the
// build. Everyone else gets 403 "Not allowed".
class ShowRoute {
public:
    struct Dependencies {
        // The window that comes forward.
        std::shared_ptr<AppWindowActions> window;
    };

    explicit ShowRoute(Dependencies dependencies);

    QCoro::Task<ServerResponse> answer(QString ownFingerprint, ServerRequest request) const;

private:
    Dependencies dependencies_;
};
