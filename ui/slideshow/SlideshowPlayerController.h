#pragma once

#include "core/async/Lifetime.h"
#include "gallery/session/IncomingGallerySession.h"
#include "gallery/session/LocalGallerySession.h"
#include "ui/session/PreviewGestures.h"
#include "ui/session/SessionPageController.h"
#include "ui/session/SlideshowStripModel.h"
#include "ui/slideshow/PlayerControls.h"
#include "ui/slideshow/PlayerFullscreen.h"

#include <QStringList>
#include <memory>
#include <optional>

class Clock;
class PlayerWindow;

// The slideshow player: this computer shows an incoming show, steered by its source, or a local show
// of the working selection. The page holds no show of its own: every key, tap, swipe, button and dialog
// becomes a display command for the session controller, and the page shows the session's state as it
// comes back. It hides its controls and the cursor when nothing happens, keeps the window's full
// screen in step with the show and leaves it when it closes.
class SlideshowPlayerController : public SessionPageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made for each show the player shows")
    Q_PROPERTY(bool incoming READ incoming CONSTANT)
    Q_PROPERTY(bool desktop READ desktop CONSTANT)

    // The loading screen: while a local show checks its photos or failed, while an incoming show's list
    // is not all there or failed.
    Q_PROPERTY(bool loading READ loading NOTIFY sessionChanged)
    // 0 .. 1; negative while there is nothing to count.
    Q_PROPERTY(double progress READ progress NOTIFY sessionChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY sessionChanged)
    // The error, else "Preparing photos…".
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY sessionChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY sessionChanged)
    // Incoming: "loaded / itemCount"; empty for a local show.
    Q_PROPERTY(QString loadedText READ loadedText NOTIFY sessionChanged)
    Q_PROPERTY(bool retryShown READ retryShown NOTIFY sessionChanged)

    // The items the page can show now, and the show's place among them.
    Q_PROPERTY(int count READ count NOTIFY sessionChanged)
    Q_PROPERTY(int position READ position NOTIFY sessionChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY sessionChanged)
    // The shown item's index as the slide's key; empty when its order entry names no item here.
    Q_PROPERTY(QString slideKey READ slideKey NOTIFY sessionChanged)
    // The shown photo at the display edge, and what stands in for it meanwhile: a local item's key for
    // its thumbnail, an incoming picture's thumbnail.
    Q_PROPERTY(QString slideSource READ slideSource NOTIFY sessionChanged)
    Q_PROPERTY(QString slideItemKey READ slideItemKey NOTIFY sessionChanged)
    Q_PROPERTY(QString slideThumbnailSource READ slideThumbnailSource NOTIFY sessionChanged)
    // The neighbours' photos, decoded ahead once they are there: {source, edge} each.
    Q_PROPERTY(QVariantList warmPictures READ warmPictures NOTIFY warmSourcesChanged)
    Q_PROPERTY(bool forward READ forward NOTIFY sessionChanged)
    Q_PROPERTY(int displayEdge READ displayEdge NOTIFY sessionChanged)
    Q_PROPERTY(bool sourceReachable READ sourceReachable NOTIFY sessionChanged)

    Q_PROPERTY(bool playing READ playing NOTIFY sessionChanged)
    Q_PROPERTY(int intervalSeconds READ intervalSeconds NOTIFY sessionChanged)
    Q_PROPERTY(bool loop READ loop NOTIFY sessionChanged)
    Q_PROPERTY(bool shuffle READ shuffle NOTIFY sessionChanged)
    Q_PROPERTY(bool fullscreen READ fullscreen NOTIFY sessionChanged)
    // SlideshowTransitionType by its number.
    Q_PROPERTY(int transitionType READ transitionType NOTIFY sessionChanged)
    Q_PROPERTY(int orderRevision READ orderRevision NOTIFY sessionChanged)
    Q_PROPERTY(bool canShuffle READ canShuffle NOTIFY sessionChanged)
    Q_PROPERTY(bool shuffleSupported READ shuffleSupported NOTIFY sessionChanged)
    Q_PROPERTY(SlideshowStripModel* strip READ strip CONSTANT)

    Q_PROPERTY(bool overlayVisible READ overlayVisible NOTIFY controlsChanged)
    Q_PROPERTY(bool cursorVisible READ cursorVisible NOTIFY controlsChanged)

public:
    struct Dependencies {
        SessionPageController::Dependencies page;
        // The hide timers and the tap's wait for a second one.
        std::shared_ptr<Clock> clock;
        // The window the player fills.
        std::shared_ptr<PlayerWindow> window;
        bool incoming = false;
        bool desktop = true;
        std::chrono::milliseconds doubleTapInterval{400};
    };

    explicit SlideshowPlayerController(Dependencies dependencies, QObject* parent = nullptr);
    ~SlideshowPlayerController() override;

    bool incoming() const { return dependencies_.incoming; }
    bool desktop() const { return dependencies_.desktop; }

    bool loading() const;
    double progress() const;
    QString percentText() const;
    QString loadingText() const;
    bool failed() const;
    QString loadedText() const;
    bool retryShown() const;

    int count() const;
    int position() const;
    QString positionText() const;
    QString slideKey() const;
    QString slideSource() const;
    QString slideItemKey() const;
    QString slideThumbnailSource() const;
    QStringList warmSources() const { return warmSources_; }
    QVariantList warmPictures() const;
    bool forward() const { return forward_; }
    int displayEdge() const;
    bool sourceReachable() const;

    bool playing() const { return presentation().playing; }
    int intervalSeconds() const { return presentation().intervalSeconds; }
    bool loop() const { return presentation().loop; }
    bool shuffle() const { return presentation().shuffle; }
    bool fullscreen() const { return presentation().fullscreen; }
    int transitionType() const { return int(presentation().transitionType); }
    int orderRevision() const { return presentation().orderRevision; }
    bool canShuffle() const;
    bool shuffleSupported() const;
    SlideshowStripModel* strip() { return &strip_; }

    bool overlayVisible() const { return controls_.overlayVisible(); }
    bool cursorVisible() const { return controls_.cursorVisible(); }
    const PlayerControls& controls() const { return controls_; }

    // The control bar's buttons: "previous", "next", "playing", "loop", "shuffle", "fullscreen".
    Q_INVOKABLE void barAction(const QString& action);
    // A tap on the strip's thumbnail at that place in the play order.
    Q_INVOKABLE void jump(int position);
    // A key pressed on the page; true when the player handled it.
    Q_INVOKABLE bool keyPressed(int key, bool autoRepeat);
    // Gestures on the photo.
    Q_INVOKABLE void tapped() { gestures_.tapped(); }
    Q_INVOKABLE void doubleTapped() { gestures_.doubleTapped(); }
    Q_INVOKABLE void swiped(double velocity);
    // Scrolls in the bar (the window tells of the pointers).
    Q_INVOKABLE void scrollStarted(QObject* scroller) { controls_.scrollStarted(scroller); }
    Q_INVOKABLE void scrollEnded(QObject* scroller) { controls_.scrollEnded(scroller); }
    // Any use of the bar keeps it up.
    Q_INVOKABLE void barTouched() { controls_.showControls(true); }
    Q_INVOKABLE void openIntervalDialog();
    Q_INVOKABLE void openTransitionDialog();
    // The loading screen's "Retry" of an incoming show's list.
    Q_INVOKABLE void retryManifest();
    // The slide at this place showed its photo: its neighbours are warmed.
    Q_INVOKABLE void slideShown(int position);

signals:
    void controlsChanged();
    void warmSourcesChanged();

protected:
    std::optional<QString> follow(const std::optional<QString>& sessionId) override;
    QCoro::Task<bool> endSession() override;
    QString endQuestionMessage() const override;
    bool mayAskToEnd() const override { return controls_.openDialogCount() == 0; }
    void endDeclined() override { controls_.showControls(true); }
    void dialogOpened() override { controls_.dialogOpened(); }
    void dialogClosed() override { controls_.dialogClosed(); }
    void sessionGone() override;

private:
    const PresentationState& presentation() const;
    std::optional<int> shownItemIndex() const;
    void command(const QString& action, const Json& value = nullptr);
    // After a change of the session: the direction, the timers, the source's nudges and full screen.
    void react(int remoteNavigations, int toggles);
    void warmLocalNeighbours(int position);
    QCoro::Task<> warmSessionNeighbours(int position, int edge);
    std::shared_ptr<SlideshowPlayerController> self();
    QCoro::Task<> pickInterval(std::shared_ptr<SlideshowPlayerController> self);
    QCoro::Task<> pickTransition(std::shared_ptr<SlideshowPlayerController> self);
    void setWarmSources(QStringList sources);

    Dependencies dependencies_;
    std::optional<IncomingGallerySession> incoming_;
    std::optional<LocalGallerySession> local_;
    PlayerControls controls_;
    PlayerFullscreen fullscreen_;
    PreviewGestures gestures_;
    SlideshowStripModel strip_;
    QStringList warmSources_;
    bool forward_ = true;
    std::optional<int> lastPosition_;
    int orderRevision_ = 0;
    // The item whose photo showed last, on the slide at its place then.
    std::optional<int> photoShownItem_;
    bool reacted_ = false;
    Lifetime lifetime_;
};
