/*
 * Tests the request against four conditions, then waits for the window call to complete before it
 * answers 200.
 */
#include "network/routes/ShowRoute.h"

#include "core/platform/Platform.h"
#include "core/window/AppWindowActions.h"
#include "network/instance/LoopbackAccessToken.h"
#include "network/routes/RouteBody.h"

#include <QHostAddress>

ShowRoute::ShowRoute(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

QCoro::Task<ServerResponse> ShowRoute::answer(QString ownFingerprint, ServerRequest request) const {
    // Whichever condition fails, the answer is the same 403, so the caller does not learn which
    // one it was.
    const bool allowed = request.queryParameter(QStringLiteral("token")) == loopbackAccessToken() &&
                         isDesktop() && QHostAddress(remoteAddressOf(request)).isLoopback() &&
                         presentsFingerprint(request, ownFingerprint);
    if (!allowed)
        co_return jsonResponse(403, QStringLiteral("Not allowed"));
    // This copy lives in the coroutine frame and keeps the window object alive through the wait,
    // even if the route is destroyed meanwhile.
    const std::shared_ptr<AppWindowActions> window = dependencies_.window;
    co_await window->showAppWindow();
    co_return jsonResponse(200, QStringLiteral("OK"));
}
