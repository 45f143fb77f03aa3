/*
 * Takes a session request from a paired favourite, publishes it as the incoming session and brings
 * up what the show needs: autoplay, health polls, wake lock, window, item list and player. Checks
 * and parsing run first without a wait, so a refusal leaves no session behind; a failure after
 * publishing ends the session before it is rethrown. The item list is paged in the background
 * while the reply goes out, and a shuffle that needs the whole list is held back until paging
 * completes. Because the session can end during any wait, code that resumes checks the lifetime
 * guard and the session id before it touches the state.
 */
#include "gallery/session/IncomingSessionAcceptance.h"

#include "core/async/Clock.h"
#include "core/async/EventBoundary.h"
#include "core/platform/Platform.h"
#include "core/settings/SettingsNotifier.h"
#include "core/window/AppWindowActions.h"
#include "gallery/session/DisplayAssetFetcher.h"
#include "gallery/session/GallerySessionError.h"
#include "gallery/session/GallerySessionLog.h"
#include "gallery/session/IncomingSessionStart.h"
#include "gallery/session/ManifestRefs.h"
#include "gallery/session/SessionHealth.h"
#include "gallery/session/SessionLogText.h"
#include "gallery/session/SessionPages.h"
#include "gallery/session/SessionPresentation.h"
#include "gallery/session/SessionRequest.h"
#include "gallery/session/SourceSessionRequest.h"
#include "gallery/session/WakeLock.h"
#include "i18n/CurrentTexts.h"
#include "network/clients/ApiClient.h"
#include "network/clients/ApiClients.h"
#include "network/clients/ApiUrls.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/tls/HttpCancellation.h"

#include <QCoreApplication>
#include <QUrlQuery>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <qcoro/qcorofuture.h>
#include <utility>

namespace {

// Parses a page of the item list on the thread pool, so that even a page at the size limit does not
// hold up the event loop; a body that is not JSON fails as it would have here.
QCoro::Task<Json> parsePageOffThread(QByteArray body) {
    using Parsed = std::pair<Json, std::exception_ptr>;
    // The body is moved into the lambda, so the worker thread owns its data and shares nothing
    // with the coroutine.
    QFuture<Parsed> parsing = QtConcurrent::run([body = std::move(body)]() -> Parsed {
        // An empty body gives a default Json value instead of a parse error.
        if (body.isEmpty())
            return {Json(), nullptr};
        try {
            return {parseJson(body), nullptr};
        } catch (...) {
            // The exception travels as part of the result, because Qt would replace a foreign
            // exception type with its own when it crosses the future. Rethrowing after the wait
            // keeps the original type.
            return {Json(), std::current_exception()};
        }
    });
    Parsed parsed = co_await parsing;
    if (parsed.second)
        std::rethrow_exception(parsed.second);
    co_return std::move(parsed.first);
}

} // namespace

IncomingSessionAcceptance::IncomingSessionAcceptance(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

// Gives nothing for a missing id, an unknown id, and a favourite that is known but not paired.
std::optional<FavoriteDevice>
IncomingSessionAcceptance::pairedFavorite(const std::optional<QString>& pairId) const {
    if (!pairId)
        return std::nullopt;
    std::optional<FavoriteDevice> favorite = dependencies_.favorites.get()->findById(*pairId);
    if (!favorite || !favorite->isPaired())
        return std::nullopt;
    return favorite;
}

// The parameters are taken by value because a coroutine outlives the call that starts it;
// references could dangle after the first wait.
QCoro::Task<SessionAccept> IncomingSessionAcceptance::acceptIncomingSession(FavoriteDevice favorite,
                                                                            Json body, QString peerAddress) {
    // Taken before any work, so the elapsed time logged at the end covers parsing and every wait.
    const std::chrono::milliseconds started = dependencies_.context.clock->monotonicNow();
    // A session of any role blocks the start, including an outgoing or local one. This and the
    // permission check come before the body is parsed.
    if (state().any())
        throw GallerySessionError::sessionBusy();
    if (!favorite.allowStartShow)
        throw GallerySessionError::startShowNotAllowed();
    const SessionRequest request = SessionRequest::fromJsonHeader(body);
    const Device source = incomingSessionSource(favorite, request, peerAddress);
    // The later requests for the item list are built with this same fingerprint cache, so the
    // source is registered before paging can begin.
    registerExpectedFingerprint(*dependencies_.context.fingerprints, source);
    // The proposal is parsed before the permission is looked at, so a malformed one is refused
    // even from a source that may not control the show.
    const std::optional<InitialPresentation> proposed = SessionRequest::initialPresentationOf(body);
    // A source that may not control the show cannot choose how it starts either.
    const InitialPresentation initial =
        favorite.allowControlShow && proposed
            ? *proposed
            : InitialPresentation::fromSettings(dependencies_.settings.get()->state());
    const QList<SessionItemRef> items = SessionRequest::initialItemsOf(body, request.itemCount);
    // With 120 items announced and 50 in the request, a wanted shuffle is held back and the show
    // starts unshuffled; completeManifest makes the order at 120. With 50 of 50 it is shuffled
    // right here.
    const bool shuffleRequested = initial.shuffle && request.supportsShuffle;
    // With part of the list only, the order is made once the whole list is there.
    pendingShuffle_ = shuffleRequested && items.size() < request.itemCount;

    // From the busy check to here nothing waits, so two requests cannot both be accepted.
    IncomingGallerySession session;
    session.sessionId = request.sessionId;
    session.token = request.token;
    session.source = source;
    session.favoriteId = favorite.id;
    session.itemCount = request.itemCount;
    session.items = items;
    session.state =
        dependencies_.presentation->initialShuffle(PresentationState::starting(initial, isDesktop()),
                                                   request.itemCount, shuffleRequested && !pendingShuffle_);
    session.canSourceControl = favorite.allowControlShow;
    session.sourceReachable = true;
    session.supportsShuffle = request.supportsShuffle;
    *dependencies_.context.cancellation = std::make_shared<HttpCancellation>();
    // From here on the session counts as busy for other starts, so each failure below has to end
    // it. The cancellation handle is replaced first, so that requests of this session use a fresh
    // one.
    dependencies_.context.publish(state().withIncoming(session));

    const Lifetime::Guard acceptance = lifetime_.guard();
    std::optional<SessionAccept> accepted;
    // C++ does not allow co_await inside a catch handler, so the failure is stored and the session
    // is ended after the block.
    std::exception_ptr failure;
    try {
        QCoro::Task<SessionAccept> starting =
            runIncomingStart(session.sessionId, static_cast<int>(items.size()), started);
        accepted = co_await std::move(starting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (accepted)
        co_return *accepted;
    // A session the source was refused must not stay: it would refuse every later start as busy.
    if (acceptance.alive() && state().incomingIs(session.sessionId)) {
        // The source gets no separate notice, since the failure is rethrown to the caller that is
        // answering its request. The id check above keeps a newer session from being ended by
        // mistake.
        QCoro::Task<> ending = dependencies_.endSession(SessionEnder::EndIncoming{.notifySource = false});
        co_await std::move(ending);
    }
    std::rethrow_exception(failure);
}

// Runs the steps after publishing, in an order that matters: whatever waits comes before the item
// list and the player are started, so a session that ended meanwhile starts neither.
QCoro::Task<SessionAccept> IncomingSessionAcceptance::runIncomingStart(QString sessionId, int initialItems,
                                                                       std::chrono::milliseconds started) {
    const Lifetime::Guard acceptance = lifetime_.guard();
    // The guard is tested first because state() reads through this object. The exception reaches
    // acceptIncomingSession, which finds the session already gone and does not end it again.
    const auto requireSession = [this, &sessionId, &acceptance] {
        if (!acceptance.alive() || !state().incomingIs(sessionId))
            throw std::runtime_error("The session ended while it was accepted");
    };
    // No wait lies between the publishing and this line, so the session is used without a check.
    dependencies_.presentation->restartAutoplay(state().incoming->state);
    dependencies_.health->startHealthTimer();
    try {
        QCoro::Task<> turningOn = dependencies_.context.wakeLock->turnOn();
        co_await std::move(turningOn);
    } catch (...) {
        // The show goes on without it: desktops without the screensaver service are common.
        logger_.warning(QStringLiteral("Could not turn the wake lock on"), describeCurrentException());
    }
    // The lock is turned off only when no session at all is left; one that started during the wait
    // may be relying on it.
    if (acceptance.alive() && !state().incomingIs(sessionId) && !state().any()) {
        // The session ended while the lock came on, so its release found the lock still off.
        try {
            QCoro::Task<> turningOff = dependencies_.context.wakeLock->turnOff();
            co_await std::move(turningOff);
        } catch (...) {
            logger_.warning(QStringLiteral("Could not turn the wake lock off"), describeCurrentException());
        }
    }
    requireSession();
    if (isDesktop()) {
        QCoro::Task<> activating = dependencies_.windowActions->activateAppWindowOnce();
        co_await std::move(activating);
        requireSession();
    }
    // Not awaited, so the reply does not wait for the list. When the request already carried all
    // items, this returns at once.
    runGuarded(fetchManifest(), logger_, QStringLiteral("Failed to fetch the item list"));
    // The player opens once the reply is on its way.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, acceptance, sessionId] {
            // The queued call runs in a later turn of the event loop, when this object may be
            // gone; the copied guard is tested before any member is used.
            if (acceptance.alive())
                runGuarded(openPlayer(sessionId), logger_,
                           QStringLiteral("Failed to open the slideshow player"));
        },
        Qt::QueuedConnection);
    *dependencies_.context.displayEdge = displayEdgeOf(dependencies_.context.pages);
    // Copied afresh after the waits, so the reply carries the present state and not the one first
    // published.
    const IncomingGallerySession session = *state().incoming;
    const int displayEdge = *dependencies_.context.displayEdge;
    dependencies_.context.log->traceStart(
        sessionId, QStringLiteral("incoming device=\"") + singleLineLogText(session.source.alias) +
                       QStringLiteral("\" items=") + QString::number(session.itemCount) +
                       QStringLiteral(" display@") + QString::number(displayEdge));
    dependencies_.context.log->trace(
        QStringLiteral("RECEIVE accept completed initial=%1/%2 elapsedMs=%3")
            .arg(initialItems)
            .arg(session.itemCount)
            .arg((dependencies_.context.clock->monotonicNow() - started).count()));
    co_return SessionAccept{
        .sessionId = sessionId,
        .supportsShuffle = session.supportsShuffle,
        .shuffleReady = dependencies_.presentation->isShuffleReady(),
        .canSourceControl = session.canSourceControl,
        .state = session.state,
        .displayEdge = displayEdge,
    };
}

QCoro::Task<> IncomingSessionAcceptance::openPlayer(QString sessionId) {
    // Between queueing and running, the session may have ended or been replaced by another.
    if (!state().incomingIs(sessionId))
        co_return;
    if (dependencies_.context.pages && dependencies_.context.pages->isMounted()) {
        QCoro::Task<> showing = dependencies_.context.pages->push(SessionPages::Page::remotePlayer);
        co_await std::move(showing);
        co_return;
    }
    // Nowhere to show it: the source learns at once instead of at its first poll.
    QCoro::Task<> ending = dependencies_.endSession(SessionEnder::EndIncoming{});
    co_await std::move(ending);
}

QCoro::Task<> IncomingSessionAcceptance::fetchManifest() {
    if (!state().incoming)
        co_return;
    const IncomingGallerySession session = *state().incoming;
    // With 50 of 120 items the run goes on; with 120 of 120, or while a run for this session is
    // under way, it does not. Two runs at once would ask for the same offsets.
    if (session.items.size() >= session.itemCount || manifestSessionId_ == session.sessionId)
        co_return;
    manifestSessionId_ = session.sessionId;
    const Lifetime::Guard acceptance = lifetime_.guard();
    QCoro::Task<> paging = pageManifest(session);
    co_await std::move(paging);
    // A newer session may have put its own id here during the wait, and that mark must stay.
    // Failed pages are caught inside pageManifest, so the mark is cleared after them too and a
    // resume can start a new run.
    if (acceptance.alive() && manifestSessionId_ == session.sessionId)
        manifestSessionId_.reset();
}

QCoro::Task<> IncomingSessionAcceptance::pageManifest(IncomingGallerySession session) {
    const std::chrono::milliseconds started = dependencies_.context.clock->monotonicNow();
    const auto elapsedMs = [this, started] {
        return (dependencies_.context.clock->monotonicNow() - started).count();
    };
    const Lifetime::Guard acceptance = lifetime_.guard();
    // Starts from the items the session already holds, which is how a resumed run continues
    // instead of beginning again.
    ManifestRefs refs(session.items, session.itemCount);
    dependencies_.context.log->trace(
        QStringLiteral("RECEIVE manifest start loaded=%1/%2").arg(refs.loaded()).arg(refs.itemCount()));
    try {
        while (!refs.isComplete()) {
            // The offset is the number of items loaded, not a multiple of the page size: if 50 are
            // loaded and a page adds 40, the next request asks from 90, so a short page leaves no
            // gap.
            const int offset = refs.loaded();
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("offset"), QString::number(offset));
            query.addQueryItem(QStringLiteral("limit"), QString::number(ManifestRefs::pageSize));
            const HttpRequest request =
                sourceSessionRequest(*dependencies_.context.fingerprints, session, QStringLiteral("/items"),
                                     query, *dependencies_.context.cancellation)
                    .withMaxBodyBytes(ManifestRefs::maxPageBytes);
            QCoro::Task<HttpResponse> asking =
                dependencies_.context.clients.get()->sessionClient->send(request);
            const HttpResponse answer = co_await std::move(asking);
            // An ended session is no fault of the source, so the run stops quietly without an
            // error. The same check follows the parsing, which is a wait as well.
            if (!acceptance.alive() || !state().incomingIs(session.sessionId))
                co_return;
            QCoro::Task<Json> reading = parsePageOffThread(answer.body);
            const Json reply = co_await std::move(reading);
            if (!acceptance.alive() || !state().incomingIs(session.sessionId))
                co_return;
            const int added = refs.appendPage(reply);
            // Without this stop, the loop would ask for the same offset forever.
            if (added == 0) {
                // The source answers but has nothing more: waiting for it would not help.
                stopManifest(session.sessionId, true);
                co_return;
            }
            dependencies_.context.log->trace(
                QStringLiteral("RECEIVE manifest page offset=%1 count=%2 loaded=%3/%4 elapsedMs=%5")
                    .arg(offset)
                    .arg(added)
                    .arg(refs.loaded())
                    .arg(refs.itemCount())
                    .arg(elapsedMs()));
            // Built from the live state, not from the session passed in, so changes made while the
            // page was on its way are kept.
            IncomingGallerySession next = *state().incoming;
            next.items = refs.refs();
            next.sourceReachable = true;
            next.manifestError.reset();
            dependencies_.context.publish(state().withIncoming(std::move(next)));
            dependencies_.health->cancelUnreachableTimer();
        }
    } catch (...) {
        // A request that fails because its session ended lands here too, and is dropped without a
        // warning.
        if (acceptance.alive() && state().incomingIs(session.sessionId)) {
            logger_.warning(QStringLiteral("Failed to load the item list"), describeCurrentException());
            stopManifest(session.sessionId, false);
        }
        co_return;
    }
    // Reached only with a complete list. Nothing has waited since the last session check, so
    // completeManifest can use the incoming session directly.
    completeManifest(refs.loaded(), started);
}

void IncomingSessionAcceptance::completeManifest(int loaded, std::chrono::milliseconds started) {
    SessionPresentation& presentation = *dependencies_.presentation;
    // Cleared before the order is made, so one start is shuffled at most once.
    if (pendingShuffle_) {
        pendingShuffle_ = false;
        IncomingGallerySession next = *state().incoming;
        const PresentationState shuffled = presentation.initialShuffle(next.state, loaded, true);
        // An unchanged order needs no new generation and leaves the running downloads alone.
        // Otherwise the new state is published first, and downloads are then sorted out around its
        // current index.
        if (shuffled != next.state) {
            next.state = shuffled;
            dependencies_.context.publish(state().withIncoming(std::move(next)));
            presentation.raiseOrderGeneration();
            dependencies_.fetcher->cancelDistantFetches(shuffled.currentIndex);
        }
    }
    presentation.restartAutoplay(state().incoming->state);
    runGuarded(presentation.reportReceiverState(), logger_,
               QStringLiteral("Failed to report the receiver state"));
    dependencies_.context.log->trace(
        QStringLiteral("RECEIVE manifest complete items=%1 elapsedMs=%2")
            .arg(loaded)
            .arg((dependencies_.context.clock->monotonicNow() - started).count()));
}

// Keeps the items loaded so far and publishes the error. An empty page counts as a reachable
// source and stops the unreachable timer; a failed request starts it.
void IncomingSessionAcceptance::stopManifest(const QString& sessionId, bool sourceReachable) {
    if (!state().incomingIs(sessionId))
        return;
    IncomingGallerySession next = *state().incoming;
    next.sourceReachable = sourceReachable;
    next.manifestError = currentTexts().remote().failedToConnect();
    dependencies_.context.publish(state().withIncoming(std::move(next)));
    if (sourceReachable)
        dependencies_.health->cancelUnreachableTimer();
    else
        dependencies_.health->startUnreachableTimer();
}

QCoro::Task<> IncomingSessionAcceptance::resumeManifest() {
    // Clearing the error first removes the message at once, before the next page has arrived.
    if (state().incoming && state().incoming->manifestError) {
        IncomingGallerySession next = *state().incoming;
        next.manifestError.reset();
        dependencies_.context.publish(state().withIncoming(std::move(next)));
    }
    QCoro::Task<> fetching = fetchManifest();
    co_await std::move(fetching);
}
