#pragma once

#include "core/state/ProviderContainer.h"
#include "network/server/ServerRequest.h"
#include "network/server/ServerResponse.h"

#include <qcoro/qcorotask.h>

// POST "/vorelt/remote/notify": a note from a paired device, which names itself by the id under which
// this device stores it. The note is acknowledged only when that favourite is paired and the client
// certificate of the connection is the favourite's; the id alone is no proof. Its content is not used.
class NotifyRoute {
public:
    explicit NotifyRoute(ProviderContainer& container);

    QCoro::Task<ServerResponse> answer(ServerRequest request) const;

private:
    ProviderContainer& container_;
};
