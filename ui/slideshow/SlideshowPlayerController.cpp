/*
 * Shows one incoming or local show from a held copy of its session state and turns the user's
 * input into display commands. A command changes nothing in that copy: the new state arrives
 * through follow(), which replaces the copy, refills the strip and lets react() bring direction,
 * timers and full screen into step. Once a slide reports its photo through slideShown(), the
 * neighbours' pictures are lined up for decoding, for an incoming show only after a download. The
 * coroutines check after each wait whether the page and the show are still the ones they started
 * with.
 */
#include "ui/slideshow/SlideshowPlayerController.h"

#include "core/async/EventBoundary.h"
#include "gallery/rendition/DisplayEdge.h"
#include "gallery/session/GallerySessionController.h"
#include "i18n/CurrentTexts.h"
#include "ui/session/SlideOrder.h"
#include "ui/slideshow/PlayerWindow.h"
#include "ui/slideshow/SessionNeighbourPrefetch.h"

#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

const Logger& playerLogger() {
    static const Logger logger(QStringLiteral("GallerySession"));
    return logger;
}

// Percent-encoding also covers `/`, `?` and `#`, so a key holding them stays one piece of the URL.
// Its result is pure ASCII, so the Latin-1 conversion loses nothing.
QString previewSource(const QString& itemKey) {
    return QStringLiteral("image://gallery/preview/") + QString::fromLatin1(QUrl::toPercentEncoding(itemKey));
}

} // namespace

// The base copies its part before the struct is moved from. The later members read
// `dependencies_`, not the emptied parameter, so it has to stay declared ahead of `controls_`,
// `fullscreen_` and `gestures_`.
SlideshowPlayerController::SlideshowPlayerController(Dependencies dependencies, QObject* parent)
    : SessionPageController(dependencies.page, parent)
    , dependencies_(std::move(dependencies))
    , controls_({.clock = dependencies_.clock, .desktop = dependencies_.desktop})
    , fullscreen_(dependencies_.window.get())
    , gestures_({.clock = dependencies_.clock, .doubleTapInterval = dependencies_.doubleTapInterval}) {
    connect(&controls_, &PlayerControls::changed, this, &SlideshowPlayerController::controlsChanged);
    connect(&gestures_, &PreviewGestures::singleTap, this, [this] { controls_.toggleOverlay(); });
    connect(&gestures_, &PreviewGestures::doubleTap, this, [this] {
        if (!dependencies_.desktop)
            return;
        command(QStringLiteral("fullscreen"), !fullscreen());
        controls_.showControls(false);
    });
    connect(this, &SessionPageController::endingChanged, this, [this] { controls_.setEnding(ending()); });
    // A controller without a window still takes commands and follows its show; it only gets no
    // pointers, keys or full-screen changes from one.
    if (!dependencies_.window)
        return;
    // The window's change is weighed against the show's own state, and a command goes out only
    // when that yields a value. This keeps a change the show already knows from being sent back to
    // it.
    connect(dependencies_.window.get(), &PlayerWindow::fullScreenChanged, this, [this](bool fullScreen) {
        if (const std::optional<bool> send = fullscreen_.windowChanged(fullScreen, fullscreen()))
            command(QStringLiteral("fullscreen"), *send);
    });
    // The user's pointers anywhere in the window, also on the bar's buttons and the strip, which take
    // their presses.
    PlayerWindow* window = dependencies_.window.get();
    connect(window, &PlayerWindow::pointerMoved, &controls_, &PlayerControls::revealCursor);
    connect(window, &PlayerWindow::wheelTurned, &controls_, &PlayerControls::revealCursor);
    connect(window, &PlayerWindow::pointerPressed, &controls_, &PlayerControls::pointerPressed);
    connect(window, &PlayerWindow::pointerReleased, &controls_, &PlayerControls::pointerReleased);
    connect(window, &PlayerWindow::panZoomStarted, &controls_, &PlayerControls::panZoomStarted);
    connect(window, &PlayerWindow::panZoomEnded, &controls_, &PlayerControls::panZoomEnded);
    // The player's keys reach it whichever of its controls has the focus; a dialog over it keeps its own.
    dependencies_.window->keyFilter = [this](int key, bool autoRepeat) {
        // The page's place in front is tested first, so a key meant for a dialog over it sends no
        // command and is reported as not handled.
        return inFront() && keyPressed(key, autoRepeat);
    };
}

SlideshowPlayerController::~SlideshowPlayerController() {
    // The body runs before the members are destroyed, so the window held by `dependencies_` still
    // exists when full screen is left.
    fullscreen_.leave();
}

// Falls back to a default state until the first follow() has stored a show, so the getters need no
// check of their own. The reference points into the held copy: don't keep it across a follow() or
// a co_await.
const PresentationState& SlideshowPlayerController::presentation() const {
    static const PresentationState none;
    if (incoming_)
        return incoming_->state;
    if (local_)
        return local_->state;
    return none;
}

bool SlideshowPlayerController::loading() const {
    // An error counts as loading even with a full list, because the loading screen is what carries
    // its message and the retry.
    if (incoming_)
        return incoming_->items.size() != incoming_->itemCount || incoming_->manifestError.has_value();
    if (local_)
        return local_->preparing || local_->error.has_value();
    return false;
}

// With 3 of 12 items the result is 0.25. A total below 1 gives -1, which avoids the division by
// zero and tells percentText() to stay empty.
double SlideshowPlayerController::progress() const {
    const int done = incoming_ ? int(incoming_->items.size()) : local_ ? local_->progressDone : 0;
    const int total = incoming_ ? incoming_->itemCount : local_ ? local_->progressTotal : 0;
    if (total < 1)
        return -1;
    return std::clamp(double(done) / total, 0.0, 1.0);
}

QString SlideshowPlayerController::percentText() const {
    const double share = progress();
    // The share is rounded, so 2 of 3 reads "67%". The second percent sign has no digit after it,
    // so arg() leaves it in the text.
    return share < 0 ? QString() : QStringLiteral("%1%").arg(std::lround(share * 100));
}

QString SlideshowPlayerController::loadingText() const {
    if (incoming_ && incoming_->manifestError)
        return *incoming_->manifestError;
    if (local_ && local_->error)
        return *local_->error;
    return currentTexts().show().preparing();
}

bool SlideshowPlayerController::failed() const {
    return (incoming_ && incoming_->manifestError) || (local_ && local_->error);
}

QString SlideshowPlayerController::loadedText() const {
    if (!incoming_)
        return {};
    return QStringLiteral("%1 / %2").arg(incoming_->items.size()).arg(incoming_->itemCount);
}

// Tied to incoming shows, as retryManifest() does nothing for a local one.
bool SlideshowPlayerController::retryShown() const {
    return incoming_ && incoming_->manifestError.has_value();
}

// For an incoming show this is the number of items received so far, not the announced `itemCount`,
// so places and indexes stay within the list held here.
int SlideshowPlayerController::count() const {
    if (incoming_)
        return int(incoming_->items.size());
    if (local_)
        return int(local_->items.size());
    return 0;
}

int SlideshowPlayerController::position() const {
    return SlideOrder::position(presentation(), count());
}

QString SlideshowPlayerController::positionText() const {
    const int shown = count();
    // Places count from 0 and the text from 1: place 2 of 10 reads "3 / 10", and an empty list
    // reads "0 / 0".
    return QStringLiteral("%1 / %2").arg(shown == 0 ? 0 : position() + 1).arg(shown);
}

// Translates the place in the play order into an index in the item list. The two differ once the
// order is shuffled, so look items up by this index and never by position().
std::optional<int> SlideshowPlayerController::shownItemIndex() const {
    return SlideOrder::itemIndex(presentation(), position(), count());
}

QString SlideshowPlayerController::slideKey() const {
    const std::optional<int> index = shownItemIndex();
    // Built from the item's index and not its place, so a new order that leaves the same photo
    // showing also leaves the key unchanged.
    return index ? QString::number(*index) : QString();
}

QString SlideshowPlayerController::slideSource() const {
    const std::optional<int> index = shownItemIndex();
    if (!index)
        return {};
    if (incoming_)
        return SlideshowStripModel::sessionPictureSource(incoming_->sessionId, QStringLiteral("display"),
                                                         incoming_->items.at(*index).id);
    // Relies on an index being given only when a show is held: without an incoming one, it must
    // have come from the local list.
    return previewSource(local_->items.at(*index).key());
}

QString SlideshowPlayerController::slideItemKey() const {
    const std::optional<int> index = shownItemIndex();
    return index && local_ ? local_->items.at(*index).key() : QString();
}

QString SlideshowPlayerController::slideThumbnailSource() const {
    const std::optional<int> index = shownItemIndex();
    if (!index || !incoming_)
        return {};
    return SlideshowStripModel::sessionPictureSource(incoming_->sessionId, QStringLiteral("thumbnail"),
                                                     incoming_->items.at(*index).id);
}

int SlideshowPlayerController::displayEdge() const {
    if (!dependencies_.window)
        return snapDisplayEdge(0);
    const QSizeF size = dependencies_.window->size();
    // Takes the longer side in device pixels and rounds up before snapping: a 1366 x 768 window at
    // ratio 1.25 gives 1707.5, so 1708 is snapped.
    return snapDisplayEdge(static_cast<int>(
        std::ceil(std::max(size.width(), size.height()) * dependencies_.window->pixelRatio())));
}

bool SlideshowPlayerController::sourceReachable() const {
    return !incoming_ || incoming_->sourceReachable;
}

bool SlideshowPlayerController::canShuffle() const {
    return (incoming_ || local_) && sessions()->canShuffle();
}

bool SlideshowPlayerController::shuffleSupported() const {
    return !incoming_ || incoming_->supportsShuffle;
}

void SlideshowPlayerController::command(const QString& action, const Json& value) {
    // Input that comes before the first follow() is dropped, since there is no show yet to steer.
    if (incoming_ || local_)
        sessions()->applyDisplayCommand(action, value);
}

// The toggles send the opposite of the state last followed, not of the last press; until the
// answer is followed, a second press sends the same value again. Unknown actions, and full screen
// off the desktop, return early and leave the controls as they are.
void SlideshowPlayerController::barAction(const QString& action) {
    if (action == QLatin1String("previous") || action == QLatin1String("next"))
        command(action);
    else if (action == QLatin1String("playing"))
        command(action, !playing());
    else if (action == QLatin1String("loop"))
        command(action, !loop());
    else if (action == QLatin1String("shuffle"))
        command(action, !shuffle());
    else if (action == QLatin1String("fullscreen") && dependencies_.desktop)
        command(action, !fullscreen());
    else
        return;
    controls_.showControls(true);
}

void SlideshowPlayerController::jump(int position) {
    command(QStringLiteral("jump"), position);
    controls_.showControls(true);
}

bool SlideshowPlayerController::keyPressed(int key, bool autoRepeat) {
    // A held key acts once: without this, holding an arrow key would send a command for every
    // repeat.
    if (autoRepeat)
        return false;
    switch (key) {
    case Qt::Key_Left:
        command(QStringLiteral("previous"));
        break;
    case Qt::Key_Right:
        command(QStringLiteral("next"));
        break;
    case Qt::Key_Space:
        command(QStringLiteral("playing"), !playing());
        break;
    // F11 is the Linux desktop's own key for full screen.
    case Qt::Key_F:
    case Qt::Key_F11:
        if (!dependencies_.desktop)
            return false;
        command(QStringLiteral("fullscreen"), !fullscreen());
        break;
    case Qt::Key_Escape:
        // Escape works in two steps: in full screen it only leaves that, and the next press, once
        // the show's state says so, asks to end the show.
        if (fullscreen())
            command(QStringLiteral("fullscreen"), false);
        else
            end();
        break;
    default:
        // Returning here skips showControls(), so keys the player doesn't use neither reveal the
        // bar nor count as handled.
        return false;
    }
    controls_.showControls(true);
    return true;
}

void SlideshowPlayerController::swiped(double velocity) {
    // A swipe for which no action comes back changes nothing, not even the controls.
    if (const std::optional<QString> action = PreviewGestures::swipeAction(velocity)) {
        command(*action);
        controls_.showControls(false);
    }
}

void SlideshowPlayerController::openIntervalDialog() {
    // One dialog at a time, and only with a show held: otherwise the picker would open with the
    // default state's interval.
    if (!live() || controls_.openDialogCount() > 0 || (!incoming_ && !local_))
        return;
    runGuarded(pickInterval(self()), playerLogger(), QStringLiteral("Choosing the show's interval"));
}

void SlideshowPlayerController::openTransitionDialog() {
    if (!live() || controls_.openDialogCount() > 0 || (!incoming_ && !local_))
        return;
    runGuarded(pickTransition(self()), playerLogger(), QStringLiteral("Choosing the show's transition"));
}

std::shared_ptr<SlideshowPlayerController> SlideshowPlayerController::self() {
    // Requires that a shared_ptr owns the controller; shared_from_this() throws otherwise, so
    // neither dialog can be opened on one built on the stack.
    return std::static_pointer_cast<SlideshowPlayerController>(shared_from_this());
}

// Holds the controller across the wait: the page may close while the picker is open.
QCoro::Task<> SlideshowPlayerController::pickInterval(std::shared_ptr<SlideshowPlayerController> self) {
    // The parameter is never read. It lives in the coroutine's frame until the end, and that is
    // what keeps the controller alive.
    Q_UNUSED(self);
    QCoro::Task<std::optional<int>> picking = pickSlideshowInterval(pageDialogs(), intervalSeconds());
    const std::optional<int> seconds = co_await std::move(picking);
    // Being alive is not enough: the page may have closed during the wait, and then no command may
    // go out. A cancelled picker sends nothing either, but still brings the controls back.
    if (!live())
        co_return;
    if (seconds)
        command(QStringLiteral("interval"), *seconds);
    controls_.showControls(true);
}

QCoro::Task<> SlideshowPlayerController::pickTransition(std::shared_ptr<SlideshowPlayerController> self) {
    Q_UNUSED(self);
    QCoro::Task<std::optional<SlideshowTransitionType>> picking =
        pickSlideshowTransition(pageDialogs(), presentation().transitionType);
    const std::optional<SlideshowTransitionType> chosen = co_await std::move(picking);
    if (!live())
        co_return;
    // The type travels by its name, while the page's `transitionType` property gives its number.
    if (chosen)
        command(QStringLiteral("transition"), slideshowTransitionTypeName(*chosen).toStdString());
    controls_.showControls(true);
}

void SlideshowPlayerController::retryManifest() {
    if (incoming_)
        runGuarded(sessions()->resumeManifest(), playerLogger(),
                   QStringLiteral("Loading the photo list again"));
}

void SlideshowPlayerController::slideShown(int shownPosition) {
    // A slide may report its photo after the show has moved on. Such a late report is ignored, so
    // that it neither marks the wrong item as shown nor warms the wrong neighbours.
    if (shownPosition != position() || count() == 0)
        return;
    photoShownItem_ = shownItemIndex();
    if (local_) {
        warmLocalNeighbours(shownPosition);
        return;
    }
    // With items present and no local show, `incoming_` is set here; the coroutine reads it
    // without a check.
    runGuarded(warmSessionNeighbours(shownPosition, displayEdge()), playerLogger(),
               QStringLiteral("Fetching the neighbouring photos"));
}

void SlideshowPlayerController::warmLocalNeighbours(int shownPosition) {
    QStringList sources;
    // The next slide comes first, as the likelier one to be needed. A neighbour without an item is
    // left out, so the list holds two sources at most.
    for (const int neighbour : {shownPosition + 1, shownPosition - 1})
        if (const std::optional<int> index = SlideOrder::itemIndex(presentation(), neighbour, count()))
            sources.append(previewSource(local_->items.at(*index).key()));
    setWarmSources(std::move(sources));
}

QCoro::Task<> SlideshowPlayerController::warmSessionNeighbours(int shownPosition, int edge) {
    // Everything needed after the wait is taken beforehand: the guard tells whether this object
    // still exists, the shared pointer keeps the session controller, and the id is copied because
    // follow() may replace `incoming_` meanwhile.
    const Lifetime::Guard alive = lifetime_.guard();
    const std::shared_ptr<GallerySessionController> controller = sessions();
    const QString sessionId = incoming_->sessionId;
    QCoro::Task<QStringList> prefetching = SessionNeighbourPrefetch::run(controller, shownPosition, edge);
    const QStringList warmed = co_await std::move(prefetching);
    // The guard has to be tested first, since the other conditions read members of an object that
    // may be gone. The id and place checks then discard pictures of another show or of a slide
    // already left.
    if (!alive.alive() || !incoming_ || incoming_->sessionId != sessionId || shownPosition != position())
        co_return;
    QStringList sources;
    for (const QString& id : warmed)
        sources.append(SlideshowStripModel::sessionPictureSource(sessionId, QStringLiteral("display"), id));
    setWarmSources(std::move(sources));
}

QVariantList SlideshowPlayerController::warmPictures() const {
    QVariantList pictures;
    for (const QString& source : warmSources_)
        pictures.append(
            QVariantMap{{QStringLiteral("source"), source}, {QStringLiteral("edge"), displayEdge()}});
    return pictures;
}

void SlideshowPlayerController::setWarmSources(QStringList sources) {
    // An unchanged list sends no signal, so the view isn't made to go through the same pictures
    // again.
    if (sources == warmSources_)
        return;
    warmSources_ = std::move(sources);
    emit warmSourcesChanged();
}

// Without an id it takes whichever show of its kind is there; with one, only that show. An empty
// result means the show is gone or another took its place, and the old copy stays as it was.
std::optional<QString> SlideshowPlayerController::follow(const std::optional<QString>& sessionId) {
    // Both counters must be read before `incoming_` is overwritten below: react() finds the
    // source's nudges by comparing them with the new ones.
    const int remoteNavigations = incoming_ ? incoming_->remoteNavigationCount : 0;
    const int toggles = incoming_ ? incoming_->controlsToggleCount : 0;
    const GallerySessionState& state = sessions()->state();
    if (dependencies_.incoming) {
        if (!state.incoming || (sessionId && state.incoming->sessionId != *sessionId))
            return std::nullopt;
        incoming_ = state.incoming;
        strip_.showPictures(incoming_->sessionId, incoming_->items, incoming_->state);
    } else {
        if (!state.local || (sessionId && state.local->sessionId != *sessionId))
            return std::nullopt;
        local_ = state.local;
        strip_.showItems(local_->items, local_->state);
    }
    react(remoteNavigations, toggles);
    return incoming_ ? incoming_->sessionId : local_->sessionId;
}

void SlideshowPlayerController::react(int remoteNavigations, int toggles) {
    const PresentationState& now = presentation();
    // The first call never counts as a new order, because `orderRevision_` still holds its initial
    // 0 and not a revision that was seen.
    const bool reordered = reacted_ && now.orderRevision != orderRevision_;
    orderRevision_ = now.orderRevision;
    if (count() > 0) {
        const int shown = position();
        // A change that doesn't move the show, such as a new interval, keeps the last direction.
        if (lastPosition_ && *lastPosition_ != shown)
            forward_ = SlideOrder::movesForward(*lastPosition_, shown, count());
        lastPosition_ = shown;
    }
    // The early return also skips the counters. On joining a show whose toggle count is already 3,
    // the earlier count passed in is 0, and the comparison below would toggle the overlay for old
    // nudges.
    if (!reacted_) {
        // The first look at the show: its timers start and its full screen is applied.
        reacted_ = true;
        controls_.setPlaying(now.playing);
        controls_.rearmHideTimers();
        fullscreen_.apply(now.fullscreen);
        return;
    }
    controls_.setPlaying(now.playing);
    if (incoming_ && incoming_->remoteNavigationCount != remoteNavigations)
        controls_.remoteNavigated();
    if (incoming_ && incoming_->controlsToggleCount != toggles)
        controls_.toggleOverlay();
    fullscreen_.apply(now.fullscreen);
    // The photo on screen stays through a new order, which gives it other neighbours to fetch ahead; a
    // slide still coming asks for its own when it shows.
    if (reordered && photoShownItem_ && photoShownItem_ == shownItemIndex())
        slideShown(position());
}

QCoro::Task<bool> SlideshowPlayerController::endSession() {
    const std::shared_ptr<GallerySessionController> controller = sessions();
    // Chooses by the page's fixed kind and not by the held copies, so it also works before a show
    // was followed. The local shared pointer keeps the session controller through the wait.
    if (dependencies_.incoming) {
        QCoro::Task<> ending = controller->endIncomingSession(GallerySessionController::EndIncoming{});
        co_await std::move(ending);
    } else {
        QCoro::Task<> ending = controller->endLocalSession();
        co_await std::move(ending);
    }
    co_return true;
}

QString SlideshowPlayerController::endQuestionMessage() const {
    return currentTexts().slideshow().endLocalText();
}

void SlideshowPlayerController::sessionGone() {
    // Full screen is given back as soon as the show is gone, without waiting for the destructor,
    // which does the same for a page closed earlier.
    fullscreen_.leave();
}
