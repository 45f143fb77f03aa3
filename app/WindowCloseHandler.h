#pragma once

#include "app/OutgoingShowEnd.h"

#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

class AppExit;
class AppNavigator;
class Clock;
class GallerySessionEnds;
class RootWindowState;
class SettingsNotifier;

// What a close of the main window means: ask before a running show ends, end an outgoing show on its
// display first, then either stay in the tray (hidden, or minimised where the desktop has no tray to
// come back through) or quit through the program's exit.
class WindowCloseHandler {
public:
    struct Dependencies {
        // The close flag, and the geometry saved on the way out.
        std::shared_ptr<RootWindowState> windowState;
        // Whether a close stays in the tray.
        std::shared_ptr<SettingsNotifier> settings;
        // The shows a close asks about and ends.
        std::shared_ptr<GallerySessionEnds> sessions;
        // The question before a show ends, and the error when a display cannot be told.
        std::shared_ptr<AppNavigator> navigator;
        // Bounds the display's answer and the geometry save.
        std::shared_ptr<Clock> clock;
        // Quitting, when the close does not stay in the tray.
        std::shared_ptr<AppExit> exit;
    };

    // A display that does not answer must not hold the window open for minutes.
    static constexpr std::chrono::milliseconds outgoingEndBound = outgoingShowEndBound;
    static constexpr std::chrono::milliseconds geometrySaveBound{250};

    explicit WindowCloseHandler(Dependencies dependencies);

    // Handles one close request; a request while another is handled is ignored. Never throws: every
    // failure is logged on "WindowWatcher".
    QCoro::Task<> handleClose();

    // From now on the window's close button comes here instead of closing the window. A failure is
    // logged as "Failed to set prevent close". Requests after the handler is gone are dropped.
    void enablePreventClose();

private:
    std::shared_ptr<const Dependencies> dependencies_;
};
