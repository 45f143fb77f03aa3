/*
 * Acknowledges a note once its sender is matched to a paired favourite and to the certificate of
 * the connection.
 */
#include "network/routes/NotifyRoute.h"

#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/records/NotifyDto.h"
#include "network/routes/RouteBody.h"

#include <algorithm>

NotifyRoute::NotifyRoute(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

QCoro::Task<ServerResponse> NotifyRoute::answer(ServerRequest request) const {
    const std::shared_ptr<FavoriteDevicesNotifier> favorites = dependencies_.favorites;

    std::variant<NotifyDto, ServerResponse> body = co_await readRouteBody<NotifyDto>(request);
    if (auto* refusal = std::get_if<ServerResponse>(&body))
        co_return *refusal;
    const NotifyDto note = std::get<NotifyDto>(std::move(body));

    // Looked up after the body was awaited; nothing suspends between here and the last use of the
    // iterator, so the referenced list is not replaced by another task.
    const FavoriteList& list = favorites->state();
    const auto sender = std::find_if(list.cbegin(), list.cend(), [&note](const FavoriteDevice& favorite) {
        return favorite.id == note.pairId;
    });
    // The end check must come first, as the others dereference the iterator. All three failures
    // give the same answer.
    if (sender == list.cend() || !sender->isPaired() || !presentsFingerprint(request, sender->fingerprint))
        co_return jsonResponse(401, QStringLiteral("Unpaired devices"));
    co_return jsonResponse(200, QStringLiteral("OK"));
}
