#pragma once

#include "app/OutgoingShowEnd.h"
#include "core/state/Lazy.h"

#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class AppNavigator;
class AppWindowActions;
class Clock;
class GallerySessionEnds;
class MulticastService;

// How the program quits from its own interface (the tray's quit entry, closing the window when it does
// not close to the tray, Ctrl+Q): ends the gallery sessions, tells the peers, removes the tray icon the
// host registered and destroys the window. One exit runs per process; an exit given up because the show
// on a display could not be ended lets a later request start over.
class AppExit : public std::enable_shared_from_this<AppExit> {
public:
    struct Dependencies {
        // Whether a show runs on a display, and the ends of the three roles.
        std::shared_ptr<GallerySessionEnds> sessions;
        // Hides the window on the way out, and gives it back when the exit is given up.
        std::shared_ptr<AppWindowActions> windowActions;
        // Tells the user why an exit was given up.
        std::shared_ptr<AppNavigator> navigator;
        // Bounds the wait for the display and for the clean-up.
        std::shared_ptr<Clock> clock;
        // The exit announcement. The exit is made with the root view, before discovery is built.
        Lazy<MulticastService> multicast;
        // Ends the event loop with the exit code, for when destroying the window could not end it.
        std::function<void(int code)> endEventLoop;
    };

    // A display that does not confirm the end of the show within this counts as not reached.
    static constexpr std::chrono::milliseconds outgoingEndBound = outgoingShowEndBound;
    // Removing the tray icon and the exit announcement are not waited for longer than this.
    static constexpr std::chrono::milliseconds cleanupBound{400};

    // Build it with std::make_shared: a running exit keeps it alive.
    explicit AppExit(Dependencies dependencies);

    // Completes when the clean-up is done; after a successful exit the process is ending. Nothing while
    // another exit runs or after one went through.
    QCoro::Task<> exitApp(bool windowAlreadyHidden = false);
    bool isExiting() const { return exiting_; }

private:
    static QCoro::Task<> run(std::shared_ptr<AppExit> self, bool windowAlreadyHidden);

    Dependencies dependencies_;
    bool exiting_ = false;
};
