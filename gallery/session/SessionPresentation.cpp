/*
 * Turns every command for the shown slideshow, whether from the player, the autoplay timer or the
 * source, into a new presentation state. All of them meet in applyCommand, which lets
 * PresentationTransition work out the next state, publishes it and, for an incoming show, starts a
 * report to the source. Commands of the source first pass the checks of handleRemoteCommand, while
 * autoplay ticks come back through applyDisplayCommand, so that one tick arms the next. The
 * session may end or be replaced during a wait, so the coroutines note its id beforehand and
 * compare it afterwards.
 */
#include "gallery/session/SessionPresentation.h"

#include "core/async/Clock.h"
#include "core/async/ClockTimer.h"
#include "core/async/EventBoundary.h"
#include "core/window/AppWindowActions.h"
#include "gallery/session/DisplayAssetFetcher.h"
#include "gallery/session/GallerySessionError.h"
#include "gallery/session/PresentationCommand.h"
#include "gallery/session/PresentationTransition.h"
#include "gallery/session/SessionHealth.h"
#include "network/clients/ApiClient.h"
#include "network/clients/ApiClients.h"
#include "network/clients/ApiUrls.h"
#include "network/clients/HttpStatusError.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/tls/HttpCancellation.h"
#include "network/tls/HttpClientError.h"

SessionPresentation::SessionPresentation(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

SessionPresentation::~SessionPresentation() = default;

void SessionPresentation::applyCommand(const Json& command, ApplyCommandFlags flags) {
    const std::optional<ShownPresentation> shown = shownPresentation();
    if (!shown)
        return;
    const std::optional<PresentationState> next = PresentationTransition::afterCommand(
        shown->state, shown->count, command, canShuffle(), [this](int n) { return buildShuffleOrder(n); });
    // Without a next state nothing is published or reported, and a running autoplay timer keeps
    // its time.
    if (!next)
        return;
    // Raised before the publish, so that whoever reacts to the new state already sees the new
    // generation.
    if (next->orderRevision != shown->state.orderRevision)
        ++orderGeneration_;
    if (state().incoming) {
        IncomingGallerySession incoming = *state().incoming;
        incoming.state = *next;
        // Counters instead of flags: two equal commands in a row still give two different values,
        // so a watcher of the state can notice the second.
        if (flags.remoteNavigation)
            incoming.remoteNavigationCount += 1;
        if (flags.remoteToggleControls)
            incoming.controlsToggleCount += 1;
        dependencies_.context.publish(state().withIncoming(std::move(incoming)));
        dependencies_.fetcher->cancelDistantFetches(next->currentIndex);
        // Must follow the publish, because the report reads the session from the published state.
        // It is not awaited: the command is done for the caller while the report is still on its
        // way.
        runGuarded(reportReceiverState(), logger_, QStringLiteral("Failed to report the show to its source"));
    } else {
        LocalGallerySession local = *state().local;
        local.state = *next;
        dependencies_.context.publish(state().withLocal(std::move(local)));
    }
    // Toggling the controls must not give the slide a fresh interval: with 5 seconds set and the
    // toggle after 4, the next slide still comes 1 second later.
    if (!flags.remoteToggleControls)
        restartAutoplay(*next);
}

void SessionPresentation::applyDisplayCommand(const QString& action, const Json& value) {
    Json command = Json::object();
    command["action"] = toJsonString(action);
    command["value"] = value;
    applyCommand(command, ApplyCommandFlags{});
}

QList<int> SessionPresentation::buildShuffleOrder(int n) {
    return shuffleOrders_.build(n);
}

PresentationState SessionPresentation::initialShuffle(const PresentationState& presentation, int itemCount,
                                                      bool apply) {
    return PresentationTransition::initialShuffle(presentation, itemCount, apply,
                                                  [this](int n) { return buildShuffleOrder(n); });
}

bool SessionPresentation::canShuffle() const {
    // The count the source announced is compared with the items loaded so far: with 32 of 40
    // loaded the answer is no, since an order built now would leave out the last 8.
    if (const std::optional<IncomingGallerySession>& incoming = state().incoming)
        return incoming->supportsShuffle && incoming->items.size() >= incoming->itemCount &&
               incoming->itemCount >= PresentationState::minShuffleLength;
    if (const std::optional<LocalGallerySession>& local = state().local)
        return !local->preparing && local->items.size() >= PresentationState::minShuffleLength;
    return false;
}

// Narrower than canShuffle: false for a local show, as this value is meant for the source of an
// incoming one.
bool SessionPresentation::isShuffleReady() const {
    return state().incoming && canShuffle();
}

void SessionPresentation::restartAutoplay(const PresentationState& presentation) {
    // Stopped before any check, so that each early return below leaves the show without a running
    // timer.
    if (autoplayTimer_)
        autoplayTimer_->stop();
    if (!presentation.playing)
        return;
    if (const std::optional<IncomingGallerySession>& incoming = state().incoming) {
        // Playing on before the list is whole would run into its end and stop or wrap too early.
        if (incoming->items.size() < incoming->itemCount)
            return;
    } else if (const std::optional<LocalGallerySession>& local = state().local) {
        // The check may still drop items the autoplay would move over.
        if (local->preparing)
            return;
    } else {
        return;
    }
    if (!autoplayTimer_) {
        // Made on first need and reused by later restarts, so the timeout is connected once per
        // timer. The connection goes with the timer when stopAutoplay destroys it.
        autoplayTimer_ = dependencies_.context.clock->createTimer();
        QObject::connect(autoplayTimer_.get(), &ClockTimer::timeout, autoplayTimer_.get(),
                         [this] { autoplayTick(); });
    }
    autoplayTimer_->start(std::chrono::seconds(presentation.intervalSeconds));
}

// With 10 items and no loop, a tick at index 9 sends "playing" with false, after which
// restartAutoplay has nothing to start; at index 8, or with the loop on, it sends "next".
void SessionPresentation::autoplayTick() {
    const std::optional<ShownPresentation> shown = shownPresentation();
    if (!shown || shown->count == 0)
        return;
    // Each command starts the timer again, so the beat goes on until the show pauses.
    if (!shown->state.loop && shown->state.currentIndex >= shown->count - 1)
        applyDisplayCommand(QStringLiteral("playing"), false);
    else
        applyDisplayCommand(QStringLiteral("next"), nullptr);
}

void SessionPresentation::stopAutoplay() {
    autoplayTimer_.reset();
}

QCoro::Task<> SessionPresentation::reportReceiverState() {
    if (!state().incoming)
        co_return;
    // A copy, since the published session may be replaced while the request is under way; its id
    // is what the answer is checked against.
    const IncomingGallerySession session = *state().incoming;
    const Lifetime::Guard presentation = lifetime_.guard();
    Json report = Json::object();
    report["state"] = session.state.toJson();
    report["shuffleReady"] = isShuffleReady();
    report["canSourceControl"] = session.canSourceControl;
    HttpRequest request =
        HttpRequest::create("PUT",
                            sessionApiUrl(*dependencies_.context.fingerprints, session.source,
                                          QStringLiteral("/gallery/session/") + session.sessionId +
                                              QStringLiteral("/receiver-state")),
                            PeerPin::expect(session.source.fingerprint))
            .withHeader("authorization", QByteArrayLiteral("Bearer ") + session.token.toUtf8())
            .withJsonBody(report);
    if (*dependencies_.context.cancellation)
        request = request.withCancellation(*dependencies_.context.cancellation);
    // An error status from the source and a failure to reach it count alike as undelivered. Any
    // other exception passes on to the caller.
    bool delivered = true;
    try {
        QCoro::Task<HttpResponse> sending = dependencies_.context.clients.get()->sessionClient->send(request);
        co_await std::move(sending);
    } catch (const HttpStatusError&) {
        delivered = false;
    } catch (const HttpClientError&) {
        delivered = false;
    }
    // The guard is asked first, because state() reads through this object. An answer that comes
    // after its session ended must not set the reachability of the session that followed.
    if (!presentation.alive() || !state().incomingIs(session.sessionId))
        co_return;
    dependencies_.health->setSourceReachable(delivered);
    if (!delivered)
        dependencies_.health->startUnreachableTimer();
}

QCoro::Task<> SessionPresentation::setCanSourceControl(bool value) {
    // An unchanged value costs neither a publish nor a request, so callers may pass the current
    // right as often as they like.
    if (!state().incoming || state().incoming->canSourceControl == value)
        co_return;
    IncomingGallerySession incoming = *state().incoming;
    incoming.canSourceControl = value;
    dependencies_.context.publish(state().withIncoming(std::move(incoming)));
    QCoro::Task<> reporting = reportReceiverState();
    co_await std::move(reporting);
}

QCoro::Task<PresentationState> SessionPresentation::handleRemoteCommand(Json command) {
    if (!state().incoming)
        throw GallerySessionError::sessionNotFound();
    const QString sessionId = state().incoming->sessionId;
    const Lifetime::Guard presentation = lifetime_.guard();
    // The right is asked afresh each time: the user may take it back while the show runs.
    if (!sourceControlAllowed()) {
        // The report is awaited before the refusal is thrown. If the right was already withdrawn,
        // setCanSourceControl returns at once and only the refusal remains.
        QCoro::Task<> refusing = setCanSourceControl(false);
        co_await std::move(refusing);
        throw GallerySessionError::controlShowNotAllowed();
    }
    // Has to come before the action is read below, where a missing or non-string action could not
    // be converted.
    if (!PresentationCommand::isValid(command))
        throw GallerySessionError::invalidCommand();
    const std::string action = command["action"].get<std::string>();
    if (action == "shuffle" && !canShuffle())
        throw GallerySessionError::shuffleUnavailable();
    if (PresentationCommand::needsWindow(command, state().incoming->state)) {
        QCoro::Task<> activating = dependencies_.windowActions->activateAppWindowOnce();
        co_await std::move(activating);
        // Bringing the window forward is a wait, so the session checked at the start may be gone
        // or replaced by another, which must not receive this command.
        if (!presentation.alive() || !state().incomingIs(sessionId))
            throw GallerySessionError::sessionNotFound();
    }
    applyCommand(command,
                 ApplyCommandFlags{
                     .remoteNavigation = action == "next" || action == "previous" || action == "jump",
                     .remoteToggleControls = action == "toggleControls",
                 });
    // Read again after applying, so that a command without effect still gives the show as it
    // stands.
    co_return state().incoming->state;
}

bool SessionPresentation::sourceControlAllowed() const {
    if (!state().incoming)
        return false;
    const std::optional<FavoriteDevice> favorite =
        dependencies_.favorites.get()->findById(state().incoming->favoriteId);
    return favorite && favorite->allowControlShow;
}

std::optional<SessionPresentation::ShownPresentation> SessionPresentation::shownPresentation() const {
    // The count is of loaded items, not of announced ones: with 32 of 40 loaded, commands are
    // worked out against 32.
    if (const std::optional<IncomingGallerySession>& incoming = state().incoming)
        return ShownPresentation{incoming->state, static_cast<int>(incoming->items.size())};
    if (const std::optional<LocalGallerySession>& local = state().local) {
        // A local show waits for its own check: the items it keeps are not known yet.
        if (local->preparing)
            return std::nullopt;
        return ShownPresentation{local->state, static_cast<int>(local->items.size())};
    }
    return std::nullopt;
}
