#pragma once

#include <QSizeF>
#include <qcoro/qcorotask.h>

// What the sessions need of the window's navigator: whether it can show a page now, the size the
// display's pictures are made for, the session pages pushed over the start screen, and the way back to
// the first page when a session ends under them.
class SessionPages {
public:
    enum class Page {
        // The incoming session's slideshow, steered by its source.
        remotePlayer,
        // The outgoing session's remote control.
        remoteControl,
        // The local session's slideshow on this computer's own screen.
        localPlayer,
    };

    virtual ~SessionPages() = default;

    // True while the navigator has a mounted page to push on.
    virtual bool isMounted() const = 0;
    // The view's logical size and its device pixel ratio; meaningful only while mounted.
    virtual QSizeF viewSize() const = 0;
    virtual qreal pixelRatio() const = 0;
    // Pushes the page over the current one and completes when it is closed.
    virtual QCoro::Task<> push(Page page) = 0;
    virtual void returnToFirstPage() = 0;
};
