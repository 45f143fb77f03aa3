#pragma once

#include "network/server/ServerRequest.h"
#include "network/server/ServerResponse.h"

#include <memory>
#include <qcoro/qcorotask.h>

class FavoriteDevicesNotifier;

// POST "/vorelt/remote/notify": a note from a paired device, which names itself by the id under which
// this device stores it. The note is acknowledged only when that favourite is paired and the client
// certificate of the connection is the favourite's; the id alone is no proof. Its content is not used.
class NotifyRoute {
public:
    struct Dependencies {
        // Where the sender is looked up by its id.
        std::shared_ptr<FavoriteDevicesNotifier> favorites;
    };

    explicit NotifyRoute(Dependencies dependencies);

    QCoro::Task<ServerResponse> answer(ServerRequest request) const;

private:
    Dependencies dependencies_;
};
