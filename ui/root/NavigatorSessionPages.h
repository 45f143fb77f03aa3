#pragma once

#include "gallery/session/SessionPages.h"

#include <QPointer>
#include <QWindow>
#include <memory>
#include <optional>

class Clock;
class DialogHost;
class GallerySessionController;
class PageNavigator;
class SnackBars;

// The sessions' pages on the window's page stack. Mounted while the root view is attached with its
// window and that window is shown; before (and after detach) a push shows nothing and completes at once.
class NavigatorSessionPages : public SessionPages {
public:
    struct Dependencies {
        // The stack the session pages go on.
        std::shared_ptr<PageNavigator> pages;
        // The window the root view draws in: whether it is shown, its size and its pixel ratio. The host
        // owns it.
        QPointer<QWindow> window;
        // What the pages show and end; the controller holds this object in turn, so detach lets go.
        std::shared_ptr<GallerySessionController> sessions;
        // A failed end of an outgoing show is reported here.
        std::shared_ptr<SnackBars> snackBars;
        // The pages' questions and pickers.
        std::shared_ptr<DialogHost> dialogs;
        // The player's hide timers, the remote control's delay and the taps' wait for a second one.
        std::shared_ptr<Clock> clock;
    };

    void attach(Dependencies dependencies);
    void detach();

    bool isMounted() const override;
    QSizeF viewSize() const override;
    qreal pixelRatio() const override;
    QCoro::Task<> push(Page page) override;
    void returnToFirstPage() override;

private:
    std::optional<Dependencies> attached_;
};
