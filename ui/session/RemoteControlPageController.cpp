/*
 * Follows an outgoing slideshow session and turns the user's input into commands for the display.
 * follow() copies the session from the session controller's state, derives the view that says
 * which controls work, and feeds the strip and the preparation indicator; the getters read these.
 * Input goes the other way: buttons, gestures and pickers check the view and then call command().
 * No handler changes the copied session, so a control's new value appears with a later follow().
 */
#include "ui/session/RemoteControlPageController.h"

#include "core/async/EventBoundary.h"
#include "gallery/session/GallerySessionController.h"
#include "i18n/CurrentTexts.h"
#include "i18n/ToolkitLocale.h"
#include "ui/kit/DateTimeText.h"
#include "ui/kit/SlideshowPickers.h"
#include "ui/kit/SnackBars.h"
#include "ui/session/SlideOrder.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace {

const Logger& remoteLogger() {
    static const Logger logger(QStringLiteral("GallerySession"));
    return logger;
}

} // namespace

RemoteControlPageController::RemoteControlPageController(Dependencies dependencies, QObject* parent)
    : SessionPageController(std::move(dependencies.page), parent)
    , snackBars_(std::move(dependencies.snackBars))
    , indicator_({.clock = dependencies.clock})
    , gestures_({.clock = dependencies.clock, .doubleTapInterval = dependencies.doubleTapInterval}) {
    connect(&indicator_, &PreparationIndicator::visibleChanged, this,
            &RemoteControlPageController::sessionChanged);
    connect(&gestures_, &PreviewGestures::singleTap, this, [this] {
        // Checked again here because the view may have changed while the tap waited for a second
        // one.
        if (view_.navigationEnabled)
            command(QStringLiteral("toggleControls"));
    });
    connect(&gestures_, &PreviewGestures::doubleTap, this, [this] {
        if (view_.navigationEnabled && view_.desktopTarget)
            command(QStringLiteral("fullscreen"), !fullscreen());
    });
}

RemoteControlPageController::~RemoteControlPageController() = default;

double RemoteControlPageController::progress() const {
    // A negative share sets "nothing to count" apart from "none done yet": percentText() gives an
    // empty text for the first and "0%" for the second.
    if (session_.progressTotal < 1)
        return -1;
    return double(std::clamp(session_.progressDone, 0, session_.progressTotal)) / session_.progressTotal;
}

QString RemoteControlPageController::percentText() const {
    const double share = progress();
    // Rounded to the nearest whole percent: 3 of 8 is 0.375 and reads "38%".
    return share < 0 ? QString() : QStringLiteral("%1%").arg(std::lround(share * 100));
}

QString RemoteControlPageController::preparationText() const {
    return session_.error ? *session_.error : currentTexts().show().preparing();
}

const GalleryItem* RemoteControlPageController::shownItem() const {
    // The pointer leads into `session_`, so it holds only until follow() assigns the next session;
    // callers use it at once and don't keep it. The index fits the items because follow() derives
    // the view from the same session.
    return view_.itemIndex ? &session_.items.at(*view_.itemIndex) : nullptr;
}

QString RemoteControlPageController::itemKey() const {
    const GalleryItem* item = shownItem();
    return item ? item->key() : QString();
}

QString RemoteControlPageController::itemName() const {
    const GalleryItem* item = shownItem();
    return item ? item->displayName : QString();
}

QString RemoteControlPageController::albumName() const {
    const GalleryItem* item = shownItem();
    return item ? item->sourceAlbumName.value_or(QString()) : QString();
}

QString RemoteControlPageController::takenText() const {
    const GalleryItem* item = shownItem();
    if (!item || !item->takenAt)
        return {};
    return dateTimeText(QDateTime::fromMSecsSinceEpoch(item->takenAt->millisSinceEpoch()),
                        toolkitLocale(currentLocale()));
}

void RemoteControlPageController::command(const QString& action, const Json& value) {
    runGuarded(sessions()->remoteCommand(action, value), remoteLogger(),
               QStringLiteral("Sending a command to the display"));
}

void RemoteControlPageController::barAction(const QString& action) {
    if (action == QLatin1String("previous") || action == QLatin1String("next")) {
        if (view_.stepEnabled)
            command(action);
    } else if (action == QLatin1String("playing")) {
        // The switches send the opposite of the state last followed, as an absolute value. Two
        // presses before the next follow() therefore send the same value twice.
        if (view_.stepEnabled)
            command(action, !playing());
    } else if (action == QLatin1String("loop")) {
        if (view_.controlAvailable)
            command(action, !loop());
    } else if (action == QLatin1String("shuffle")) {
        if (view_.shuffleEnabled)
            command(action, !shuffle());
    } else if (action == QLatin1String("fullscreen")) {
        if (view_.controlAvailable && view_.desktopTarget)
            command(action, !fullscreen());
    }
}

void RemoteControlPageController::jump(int position) {
    if (view_.navigationEnabled)
        command(QStringLiteral("jump"), position);
}

void RemoteControlPageController::tapped() {
    if (view_.navigationEnabled)
        gestures_.tapped();
}

void RemoteControlPageController::doubleTapped() {
    if (view_.navigationEnabled)
        gestures_.doubleTapped();
}

void RemoteControlPageController::swiped(double velocity) {
    // With fewer than two photos there is none to turn to.
    if (!view_.navigationEnabled || view_.count < 2)
        return;
    if (const std::optional<QString> action = PreviewGestures::swipeAction(velocity))
        command(*action);
}

void RemoteControlPageController::openIntervalDialog() {
    if (live() && view_.controlAvailable)
        runGuarded(pickInterval(self()), remoteLogger(), QStringLiteral("Choosing the show's interval"));
}

void RemoteControlPageController::openTransitionDialog() {
    if (live() && view_.controlAvailable)
        runGuarded(pickTransition(self()), remoteLogger(), QStringLiteral("Choosing the show's transition"));
}

std::shared_ptr<RemoteControlPageController> RemoteControlPageController::self() {
    // Needs a shared_ptr that already owns the controller, so this can't be called from the
    // constructor.
    return std::static_pointer_cast<RemoteControlPageController>(shared_from_this());
}

// Holds the controller across the wait: the page may close while the picker is open.
QCoro::Task<> RemoteControlPageController::pickInterval(std::shared_ptr<RemoteControlPageController> self) {
    Q_UNUSED(self);
    QCoro::Task<std::optional<int>> picking = pickSlideshowInterval(pageDialogs(), intervalSeconds());
    const std::optional<int> seconds = co_await std::move(picking);
    // Asked again after the wait, since the page may have gone live no longer while the picker was
    // open. A picker that returns no value sends nothing.
    if (live() && seconds)
        command(QStringLiteral("interval"), *seconds);
}

QCoro::Task<> RemoteControlPageController::pickTransition(std::shared_ptr<RemoteControlPageController> self) {
    // The parameter is unused by name, but it lives in the coroutine's frame and so keeps the
    // members valid after the wait.
    Q_UNUSED(self);
    QCoro::Task<std::optional<SlideshowTransitionType>> picking =
        pickSlideshowTransition(pageDialogs(), session_.state.transitionType);
    const std::optional<SlideshowTransitionType> chosen = co_await std::move(picking);
    // The command carries the type's name, while transitionType() gives the view its number.
    if (live() && chosen)
        command(QStringLiteral("transition"), slideshowTransitionTypeName(*chosen).toStdString());
}

std::optional<QString> RemoteControlPageController::follow(const std::optional<QString>& sessionId) {
    const std::optional<OutgoingGallerySession>& outgoing = sessions()->state().outgoing;
    if (!outgoing || (sessionId && outgoing->sessionId != *sessionId)) {
        // Stops the indicator's timer too, so that it can't come on for a session that is no
        // longer followed.
        indicator_.follow(std::nullopt, false);
        return std::nullopt;
    }
    // The order of these steps matters: the view is derived from the new session, and itemKey()
    // below reads both.
    session_ = *outgoing;
    view_ = RemoteControlView::of(session_);
    strip_.showItems(session_.items, session_.state);
    indicator_.follow(session_.sessionId, session_.preparing);
    // The direction of a move: by position, or by the photo when the order changed under it.
    const std::pair<int, QString> shown{view_.position, itemKey()};
    // The first session has nothing to compare with and keeps the initial direction. An update
    // that changes neither place nor photo, such as a pause, keeps the last one.
    if (lastShown_ && *lastShown_ != shown && view_.count > 0)
        forward_ = SlideOrder::movesForward(lastShown_->first, shown.first, view_.count);
    lastShown_ = shown;
    return outgoing->sessionId;
}

QCoro::Task<bool> RemoteControlPageController::endSession() {
    // The controller, the snack bars and the name are taken before the wait, so that nothing after
    // it reads a member of this object.
    const std::shared_ptr<GallerySessionController> controller = sessions();
    const std::shared_ptr<SnackBars> snackBars = snackBars_;
    const QString name = displayName();
    QCoro::Task<bool> ending = controller->endOutgoingSessionOnce();
    const bool ended = co_await std::move(ending);
    if (!ended && snackBars)
        snackBars->showErrorSnackBar(currentTexts().slideshow().endUnconfirmed(name));
    co_return ended;
}

QString RemoteControlPageController::endQuestionMessage() const {
    return currentTexts().slideshow().endRemoteText();
}
