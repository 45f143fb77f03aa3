#pragma once

#include <QStringList>
#include <memory>
#include <qcoro/qcorotask.h>

class GallerySessionController;

// Warms the display pictures of the incoming show's neighbouring slides, so that the next photo is
// there when it is due: the next one first, then the one before, neither past the ends. Downloads for
// slides farther away are cancelled first. It stops as soon as another prefetch started, the play order
// changed, the session changed or the show left `position`.
class SessionNeighbourPrefetch {
public:
    // The asset ids whose pictures came back while the show still stood at `position`, for the view to
    // decode ahead.
    static QCoro::Task<QStringList> run(std::shared_ptr<GallerySessionController> sessions, int position,
                                        int displayEdge);
};
