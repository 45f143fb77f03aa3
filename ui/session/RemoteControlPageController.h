#pragma once

#include "gallery/session/OutgoingGallerySession.h"
#include "ui/session/PreparationIndicator.h"
#include "ui/session/PreviewGestures.h"
#include "ui/session/RemoteControlView.h"
#include "ui/session/SessionPageController.h"
#include "ui/session/SlideshowStripModel.h"

#include <chrono>
#include <memory>

class Clock;
class SnackBars;

// The remote control of an outgoing show: how the preparation goes, then the photo the display shows
// with its place and the connection's state, and the controls that steer the show there. Every control
// becomes a command for the session controller, which applies the options at once and queues the
// command to the display; the page shows the session as it comes back.
class RemoteControlPageController : public SessionPageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made for each outgoing session")
    Q_PROPERTY(QString displayName READ displayName NOTIFY sessionChanged)

    // The preparation view: while preparing, or after it failed.
    Q_PROPERTY(bool preparationShown READ preparationShown NOTIFY sessionChanged)
    // The ring, after half a second of preparation and not failed.
    Q_PROPERTY(bool indicatorShown READ indicatorShown NOTIFY sessionChanged)
    // 0 .. 1; negative while there is nothing to count.
    Q_PROPERTY(double progress READ progress NOTIFY sessionChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY sessionChanged)
    // The error, else "Preparing photos…"; shown with the ring or the error.
    Q_PROPERTY(QString preparationText READ preparationText NOTIFY sessionChanged)
    Q_PROPERTY(bool preparationTextShown READ preparationTextShown NOTIFY sessionChanged)

    Q_PROPERTY(int count READ count NOTIFY sessionChanged)
    Q_PROPERTY(int position READ position NOTIFY sessionChanged)
    // The shown item's key, which also keys the preview's slide; empty when the order names no item of
    // the show.
    Q_PROPERTY(QString itemKey READ itemKey NOTIFY sessionChanged)
    Q_PROPERTY(QString itemName READ itemName NOTIFY sessionChanged)
    Q_PROPERTY(QString albumName READ albumName NOTIFY sessionChanged)
    // When the photo was taken, in the language's date and time; empty when unknown.
    Q_PROPERTY(QString takenText READ takenText NOTIFY sessionChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY sessionChanged)
    Q_PROPERTY(bool forward READ forward NOTIFY sessionChanged)

    Q_PROPERTY(bool controlAvailable READ controlAvailable NOTIFY sessionChanged)
    Q_PROPERTY(bool navigationEnabled READ navigationEnabled NOTIFY sessionChanged)
    Q_PROPERTY(bool shuffleEnabled READ shuffleEnabled NOTIFY sessionChanged)
    Q_PROPERTY(bool stepEnabled READ stepEnabled NOTIFY sessionChanged)
    Q_PROPERTY(bool intervalActive READ intervalActive NOTIFY sessionChanged)
    Q_PROPERTY(bool desktopTarget READ desktopTarget NOTIFY sessionChanged)
    Q_PROPERTY(QString shuffleLabel READ shuffleLabel NOTIFY sessionChanged)

    Q_PROPERTY(bool playing READ playing NOTIFY sessionChanged)
    Q_PROPERTY(int intervalSeconds READ intervalSeconds NOTIFY sessionChanged)
    Q_PROPERTY(bool loop READ loop NOTIFY sessionChanged)
    Q_PROPERTY(bool shuffle READ shuffle NOTIFY sessionChanged)
    Q_PROPERTY(bool fullscreen READ fullscreen NOTIFY sessionChanged)
    Q_PROPERTY(int transitionType READ transitionType NOTIFY sessionChanged)
    Q_PROPERTY(int orderRevision READ orderRevision NOTIFY sessionChanged)
    Q_PROPERTY(SlideshowStripModel* strip READ strip CONSTANT)

public:
    struct Dependencies {
        SessionPageController::Dependencies page;
        // The preparation's delay and the tap's wait for a second one.
        std::shared_ptr<Clock> clock;
        // Tells the user when the display could not be told that the show ended.
        std::shared_ptr<SnackBars> snackBars;
        std::chrono::milliseconds doubleTapInterval{400};
    };

    explicit RemoteControlPageController(Dependencies dependencies, QObject* parent = nullptr);
    ~RemoteControlPageController() override;

    QString displayName() const { return session_.device.alias; }
    bool preparationShown() const { return session_.preparing || session_.error.has_value(); }
    bool indicatorShown() const { return indicator_.visible() && !session_.error; }
    double progress() const;
    QString percentText() const;
    QString preparationText() const;
    bool preparationTextShown() const { return indicator_.visible() || session_.error.has_value(); }

    int count() const { return view_.count; }
    int position() const { return view_.position; }
    QString itemKey() const;
    QString itemName() const;
    QString albumName() const;
    QString takenText() const;
    QString statusText() const { return view_.statusText; }
    bool forward() const { return forward_; }
    const RemoteControlView& view() const { return view_; }

    bool controlAvailable() const { return view_.controlAvailable; }
    bool navigationEnabled() const { return view_.navigationEnabled; }
    bool shuffleEnabled() const { return view_.shuffleEnabled; }
    bool stepEnabled() const { return view_.stepEnabled; }
    bool intervalActive() const { return view_.intervalActive; }
    bool desktopTarget() const { return view_.desktopTarget; }
    QString shuffleLabel() const { return view_.shuffleLabel; }

    bool playing() const { return session_.state.playing; }
    int intervalSeconds() const { return session_.state.intervalSeconds; }
    bool loop() const { return session_.state.loop; }
    bool shuffle() const { return session_.state.shuffle; }
    bool fullscreen() const { return session_.state.fullscreen; }
    int transitionType() const { return int(session_.state.transitionType); }
    int orderRevision() const { return session_.state.orderRevision; }
    SlideshowStripModel* strip() { return &strip_; }

    // "previous", "next", "playing", "loop", "shuffle", "fullscreen".
    Q_INVOKABLE void barAction(const QString& action);
    // A tap on the strip's thumbnail at that place in the play order.
    Q_INVOKABLE void jump(int position);
    // Gestures on the preview.
    Q_INVOKABLE void tapped();
    Q_INVOKABLE void doubleTapped();
    Q_INVOKABLE void swiped(double velocity);
    Q_INVOKABLE void openIntervalDialog();
    Q_INVOKABLE void openTransitionDialog();

protected:
    std::optional<QString> follow(const std::optional<QString>& sessionId) override;
    QCoro::Task<bool> endSession() override;
    QString endQuestionMessage() const override;

private:
    const GalleryItem* shownItem() const;
    void command(const QString& action, const Json& value = nullptr);
    std::shared_ptr<RemoteControlPageController> self();
    QCoro::Task<> pickInterval(std::shared_ptr<RemoteControlPageController> self);
    QCoro::Task<> pickTransition(std::shared_ptr<RemoteControlPageController> self);

    std::shared_ptr<SnackBars> snackBars_;
    PreparationIndicator indicator_;
    PreviewGestures gestures_;
    SlideshowStripModel strip_;
    OutgoingGallerySession session_;
    RemoteControlView view_;
    bool forward_ = true;
    std::optional<std::pair<int, QString>> lastShown_;
};
