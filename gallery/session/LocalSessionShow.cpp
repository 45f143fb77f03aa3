/*
 * Runs a slideshow on this computer from the first published state to its end. The start publishes
 * a session that is still preparing, opens the player and lets the availability check run beside
 * it; the check then publishes the session as ready or failed. Both coroutines share the published
 * session state, which can change at each suspension. After resuming they therefore test that this
 * object still lives before using its members, and compare the session id before changing the
 * session.
 */
#include "gallery/session/LocalSessionShow.h"

#include "core/async/Clock.h"
#include "core/async/EventBoundary.h"
#include "core/platform/Platform.h"
#include "core/settings/SettingsNotifier.h"
#include "gallery/session/GallerySessionLog.h"
#include "gallery/session/IncomingSessionStart.h"
#include "gallery/session/SessionAvailabilityCheck.h"
#include "gallery/session/SessionIdentifiers.h"
#include "gallery/session/SessionPages.h"
#include "gallery/session/SessionPresentation.h"
#include "gallery/session/SessionStartPage.h"
#include "gallery/session/ShownSelectionRecorder.h"
#include "gallery/session/WakeLock.h"
#include "i18n/CurrentTexts.h"
#include "network/records/OwnDeviceNotifier.h"
#include "network/tls/HttpCancellation.h"

#include <algorithm>

LocalSessionShow::LocalSessionShow(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

QCoro::Task<> LocalSessionShow::startLocalSession(std::shared_ptr<SessionStartPage> page,
                                                  QList<GalleryItem> items) {
    // An existing session of another kind blocks the start too, since any() is asked and not just
    // for a local one.
    if (items.isEmpty() || state().any())
        co_return;
    const InitialPresentation initial =
        InitialPresentation::fromSettings(dependencies_.settings.get()->state());
    LocalGallerySession session;
    session.sessionId = newSessionId();
    session.items = items;
    session.state = PresentationState::starting(initial, isDesktop());
    session.progressTotal = static_cast<int>(items.size());
    // Copied because the session is moved into the published state below. The id is what later
    // steps use to tell this session from a successor.
    const QString sessionId = session.sessionId;
    *dependencies_.context.cancellation = std::make_shared<HttpCancellation>();
    // Published before the first co_await, so that a second start made while this one is suspended
    // finds a session and returns.
    dependencies_.context.publish(state().withLocal(std::move(session)));
    *dependencies_.context.displayEdge = displayEdgeOf(dependencies_.context.pages);
    dependencies_.context.log->traceStart(sessionId, QStringLiteral("local preparing items=%1 display@%2")
                                                         .arg(items.size())
                                                         .arg(*dependencies_.context.displayEdge));

    // Taken before the first suspension. Once a co_await returns, this object may be gone, and the
    // guard is a local of the coroutine that can still be asked.
    const Lifetime::Guard show = lifetime_.guard();
    try {
        QCoro::Task<> turningOn = dependencies_.context.wakeLock->turnOn();
        co_await std::move(turningOn);
    } catch (...) {
        // The show goes on without it: desktops without the screensaver service are common.
        logger_.warning(QStringLiteral("Could not turn the wake lock on"), describeCurrentException());
    }
    // Must come before state(), which reads a member.
    if (!show.alive())
        co_return;
    if (!state().localIs(sessionId)) {
        // Ended while the lock came on, so its release found the lock still off.
        if (!state().any()) {
            // Reached when no session exists at all. If another one has started meanwhile, the
            // lock is left on for it.
            try {
                QCoro::Task<> turningOff = dependencies_.context.wakeLock->turnOff();
                co_await std::move(turningOff);
            } catch (...) {
                logger_.warning(QStringLiteral("Could not turn the wake lock off"),
                                describeCurrentException());
            }
        }
        co_return;
    }
    // Without a player to end it from, the show could only be ended by quitting.
    if (!page->isMounted() || !dependencies_.context.pages || !dependencies_.context.pages->isMounted()) {
        // The session is already published and the lock was asked for, so the way out is the
        // normal end of a session and not a plain return.
        QCoro::Task<> ending = dependencies_.endSession();
        co_await std::move(ending);
        co_return;
    }
    // The player's task is created before the preparation starts and awaited after it, so the
    // check reports its progress while the player is open.
    QCoro::Task<> showing = dependencies_.context.pages->push(SessionPages::Page::localPlayer);
    runGuarded(prepareLocalSession(page, sessionId, items, initial), logger_,
               QStringLiteral("Failed to prepare the local gallery"));
    // A player that fails to open is logged and then treated like a closed one: the code below
    // still ends the session.
    try {
        co_await std::move(showing);
    } catch (...) {
        logger_.warning(QStringLiteral("Failed to show the slideshow player"), describeCurrentException());
    }
    // The player ends its show on the way out; one closed by other means must not leave it playing unseen.
    if (show.alive() && state().localIs(sessionId)) {
        // The id test keeps this from ending a session twice, or from ending another one that
        // began after the player ended its own.
        QCoro::Task<> ending = dependencies_.endSession();
        co_await std::move(ending);
    }
}

// The parameters are taken by value because the coroutine goes on after the caller's statement. It
// checks the items, then replaces the session's item list, position and order in one publication,
// so no state pairs the new list with the old index.
QCoro::Task<> LocalSessionShow::prepareLocalSession(std::shared_ptr<SessionStartPage> page, QString sessionId,
                                                    QList<GalleryItem> items, InitialPresentation initial) {
    const std::chrono::milliseconds started = dependencies_.context.clock->monotonicNow();
    const Lifetime::Guard show = lifetime_.guard();
    // Kept as text and handled after the try block: the exception may arrive when this object is
    // gone, so the catch block touches no member.
    std::optional<QString> failure;
    try {
        // Starts from the session as it is at each call and changes the two counters alone, so
        // that what else was published meanwhile is kept. A late report for an ended session is
        // dropped.
        const auto onProgress = [this, show, sessionId](int done, int total) {
            if (!show.alive() || !state().localIs(sessionId))
                return;
            LocalGallerySession progressed = *state().local;
            progressed.progressDone = done;
            progressed.progressTotal = total;
            dependencies_.context.publish(state().withLocal(std::move(progressed)));
        };
        QCoro::Task<QList<GalleryItem>> checking = dependencies_.availability->run(items, onProgress);
        const QList<GalleryItem> available = co_await std::move(checking);
        if (!show.alive())
            co_return;
        if (!state().localIs(sessionId)) {
            dependencies_.context.log->trace(QStringLiteral("PREP local cancelled after availability"));
            co_return;
        }
        if (!page->isMounted())
            co_return;
        const int availableCount = static_cast<int>(available.size());
        if (!SessionAvailabilityCheck::reportUnavailableItems(*page, static_cast<int>(items.size()),
                                                              availableCount)) {
            // With nothing to show, the session stays published as failed with a localized
            // message; it is not ended here.
            LocalGallerySession failed = *state().local;
            failed.preparing = false;
            failed.phase = QStringLiteral("failed");
            failed.error = currentTexts().show().noneAvailable();
            dependencies_.context.publish(state().withLocal(std::move(failed)));
            co_return;
        }

        // Read again after the check, not carried over from the start, so changes made to the
        // state during the check survive.
        LocalGallerySession ready = *state().local;
        // With ten items selected, four available and the index at 7, the clamp below gives 3. It
        // needs at least one available item, as std::clamp requires a lower bound no greater than
        // the upper one.
        PresentationState presentation = ready.state;
        // The position was set over every selected item; the check may have dropped some after it.
        presentation.currentIndex = std::clamp(presentation.currentIndex, 0, availableCount - 1);
        ready.items = available;
        // Shuffled after the clamp and with the available count, so that the order covers the list
        // now in the session.
        ready.state =
            dependencies_.presentation->initialShuffle(presentation, availableCount, initial.shuffle);
        ready.preparing = false;
        ready.phase = QStringLiteral("ready");
        ready.progressDone = availableCount;
        ready.progressTotal = availableCount;
        ready.error.reset();
        // Copied before the move, because autoplay is restarted from this state after it has been
        // published.
        const PresentationState readyState = ready.state;
        dependencies_.context.publish(state().withLocal(std::move(ready)));
        dependencies_.presentation->restartAutoplay(readyState);
        dependencies_.context.log->trace(
            QStringLiteral("PREP local ready items=%1 elapsedMs=%2")
                .arg(availableCount)
                .arg((dependencies_.context.clock->monotonicNow() - started).count()));
        dependencies_.recorder->recordShownSelection(available, currentTexts().devices().thisDevice(),
                                                     dependencies_.ownDevice.get()->state().deviceType,
                                                     std::nullopt);
    } catch (...) {
        failure = describeCurrentException();
    }
    if (failure && show.alive())
        failLocalPreparation(sessionId, *failure);
}

// Logs the failure even when the session is gone, then marks the session failed if it is still the
// same one. Items and position stay as they were.
void LocalSessionShow::failLocalPreparation(const QString& sessionId, const QString& error) {
    dependencies_.context.log->trace(QStringLiteral("PREP local failed error=") + error);
    logger_.warning(QStringLiteral("Local gallery preparation failed"), error);
    if (!state().localIs(sessionId))
        return;
    LocalGallerySession failed = *state().local;
    failed.error = error;
    failed.phase = QStringLiteral("failed");
    failed.preparing = false;
    dependencies_.context.publish(state().withLocal(std::move(failed)));
}
