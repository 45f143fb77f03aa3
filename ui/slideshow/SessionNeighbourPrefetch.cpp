/*
 * Fetches the photos beside the current one ahead of time, the following one before the preceding
 * one, and returns the ids of those that arrived. Each run raises a shared generation number,
 * which makes an earlier run stop at its next check. The session can change while a fetch is
 * awaited, so the run works on its own copies of id, order and items.
 */
#include "ui/slideshow/SessionNeighbourPrefetch.h"

#include "gallery/session/GallerySessionController.h"
#include "ui/session/SlideOrder.h"

QCoro::Task<QStringList> SessionNeighbourPrefetch::run(std::shared_ptr<GallerySessionController> sessions,
                                                       int position, int displayEdge) {
    const std::optional<IncomingGallerySession>& started = sessions->state().incoming;
    if (!started || started->items.isEmpty())
        co_return {};
    const QString sessionId = started->sessionId;
    // The order the neighbours are found through: the one of this moment.
    const PresentationState order = started->state;
    const QList<SessionItemRef> items = started->items;
    const int generation = sessions->raiseNeighbourPrefetchGeneration();
    sessions->cancelDistantFetches(position);
    // Asked before and after each fetch: a newer run, an ended or different session, or a move to
    // another photo ends the loop.
    const auto stillHere = [&] {
        const std::optional<IncomingGallerySession>& now = sessions->state().incoming;
        return sessions->neighbourPrefetchGeneration() == generation && now && now->sessionId == sessionId &&
               now->state.currentIndex == position;
    };
    QStringList warmed;
    for (const int neighbour : {position + 1, position - 1}) {
        if (!stillHere())
            break;
        const std::optional<int> index = SlideOrder::itemIndex(order, neighbour, int(items.size()));
        // No item on this side; the other side is still tried.
        if (!index)
            continue;
        const QString assetId = items.at(*index).id;
        QCoro::Task<std::optional<QByteArray>> fetching =
            sessions->fetchSessionAsset(assetId, GalleryAssetVariant::Display, displayEdge);
        const std::optional<QByteArray> bytes = co_await std::move(fetching);
        if (!stillHere())
            break;
        if (bytes)
            warmed.append(assetId);
    }
    co_return warmed;
}
