#pragma once

#include <QObject>
#include <QSet>
#include <chrono>
#include <memory>

class Clock;
class ClockTimer;

// Whether the player's control bar and the mouse cursor show. Both hide after a spell without activity
// (the bar after 7 s, the cursor after 10 s, each on its own timer) while the show plays, or while it
// is paused once the source moved it; anything the user holds open keeps them: a pressed pointer, a
// trackpad gesture, a scroll in the bar, an open dialog. After the show's end was confirmed nothing
// hides or shows any more.
class PlayerControls : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds overlayDelay = std::chrono::seconds(7);
    static constexpr std::chrono::milliseconds cursorDelay = std::chrono::seconds(10);

    struct Dependencies {
        std::shared_ptr<Clock> clock;
        // The cursor hides only on a desktop.
        bool desktop = true;
    };

    explicit PlayerControls(Dependencies dependencies, QObject* parent = nullptr);
    ~PlayerControls() override;

    bool overlayVisible() const { return overlayVisible_; }
    bool cursorVisible() const { return cursorVisible_; }
    bool canHideControls() const;

    // The show's own state, as the player last read it.
    void setPlaying(bool playing);
    // The source moved the show: a paused show may hide its controls from now on.
    void remoteNavigated();

    // Activity that shows both (or only the cursor) and starts the timers again.
    void showControls(bool revealOverlay = true);
    void revealCursor();
    // A tap on the photo, or the source's "toggleControls".
    void toggleOverlay();
    void rearmHideTimers();
    void cancelHideTimers();

    void pointerPressed(int pointerId);
    void pointerReleased(int pointerId);
    void panZoomStarted(int pointerId);
    void panZoomEnded(int pointerId);
    // A user's scroll in the bar: `scroller` names what scrolls.
    void scrollStarted(const QObject* scroller);
    void scrollEnded(const QObject* scroller);
    void dialogOpened();
    void dialogClosed();
    int openDialogCount() const { return openDialogCount_; }
    // The end is confirmed: the controls stay as they are.
    void setEnding(bool ending);
    bool ending() const { return ending_; }

signals:
    void changed();

private:
    void restartOverlayTimer();
    void restartCursorTimer();
    void setVisible(bool overlay, bool cursor);

    Dependencies dependencies_;
    std::unique_ptr<ClockTimer> overlayTimer_;
    std::unique_ptr<ClockTimer> cursorTimer_;
    QSet<int> pressedPointers_;
    QSet<int> panZoomPointers_;
    QSet<const QObject*> activeScrolls_;
    int openDialogCount_ = 0;
    bool ending_ = false;
    bool playing_ = false;
    bool overlayVisible_ = true;
    bool cursorVisible_ = true;
    bool allowHideWhenPaused_ = false;
};
