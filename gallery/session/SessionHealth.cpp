/*
 * Watches the peer with two polls that share one timer and one in-flight flag: an incoming session
 * asks its source for /health, an outgoing one asks its display for /state. Each tick re-arms the
 * timer and then polls. A failed poll publishes the peer as unreachable and then arms the give-up
 * timer; an answered health poll publishes the source as reachable, which can disarm it, while a
 * state reply goes to applyReceiverState. After each wait the session id is compared again, so a
 * late answer for an ended session is dropped.
 */
#include "gallery/session/SessionHealth.h"

#include "core/async/Clock.h"
#include "core/async/ClockTimer.h"
#include "core/async/EventBoundary.h"
#include "gallery/session/SourceSessionRequest.h"
#include "network/clients/ApiClient.h"
#include "network/clients/ApiClients.h"
#include "network/clients/ApiUrls.h"
#include "network/tls/HttpCancellation.h"

SessionHealth::SessionHealth(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

SessionHealth::~SessionHealth() = default;

void SessionHealth::startUnreachableTimer() {
    const bool outgoingLost = state().outgoing && !state().outgoing->remoteReachable;
    const bool incomingLost = state().incoming && !state().incoming->sourceReachable;
    if (!outgoingLost && !incomingLost)
        return;
    // An armed timer keeps its first start. With a poll failing every 3 s, a restart each time
    // would push the 30 s ahead forever and the session would never be given up.
    if (giveUpTimer_)
        return;
    giveUpTimer_ = dependencies_.context.clock->createTimer();
    // The timer is also the connection's context object, so destroying it removes the connection
    // and with it the lambda that holds `this`.
    QObject::connect(giveUpTimer_.get(), &ClockTimer::timeout, giveUpTimer_.get(), [this] { giveUp(); });
    giveUpTimer_->start(giveUpDelay);
}

void SessionHealth::cancelUnreachableTimer() {
    // An absent session counts as reachable, so a single role's recovery is enough when the other
    // role has no session.
    const bool outgoingReachable = !state().outgoing || state().outgoing->remoteReachable;
    const bool incomingReachable = !state().incoming || state().incoming->sourceReachable;
    if (outgoingReachable && incomingReachable)
        giveUpTimer_.reset();
}

bool SessionHealth::isGiveUpArmed() const {
    return giveUpTimer_ && giveUpTimer_->isActive();
}

void SessionHealth::giveUp() {
    // The timer's own signal is running: it goes once the event loop is back.
    if (giveUpTimer_)
        giveUpTimer_.release()->deleteLater();
    // Reachability is read again now, for each role separately: a session whose peer answers
    // stays, even when the other one is given up. giveUpTimer_ is empty by this point, so a later
    // loss can arm a new timer.
    if (state().outgoing && !state().outgoing->remoteReachable)
        runGuarded(dependencies_.giveUpOutgoing(), logger_,
                   QStringLiteral("Failed to give up the unreachable display"));
    if (state().incoming && !state().incoming->sourceReachable)
        runGuarded(dependencies_.giveUpIncoming(), logger_,
                   QStringLiteral("Failed to give up the unreachable source"));
}

void SessionHealth::setSourceReachable(bool reachable) {
    // Publishes on a change only; otherwise every answered poll would publish an identical state.
    if (state().incoming && state().incoming->sourceReachable != reachable) {
        IncomingGallerySession incoming = *state().incoming;
        incoming.sourceReachable = reachable;
        dependencies_.context.publish(state().withIncoming(std::move(incoming)));
    }
    if (reachable)
        cancelUnreachableTimer();
}

// Does not arm the give-up itself: pollRemoteState does so afterwards, because
// startUnreachableTimer reads the published state.
void SessionHealth::markRemoteUnreachable() {
    if (!state().outgoing || !state().outgoing->remoteReachable)
        return;
    OutgoingGallerySession unreachable = *state().outgoing;
    unreachable.remoteReachable = false;
    dependencies_.context.publish(state().withOutgoing(std::move(unreachable)));
}

// pollTimer_ holds the poll that was started last. Assigning a new timer destroys the earlier one,
// so the health poll and the state poll never tick side by side.
void SessionHealth::startHealthTimer() {
    pollTimer_ = dependencies_.context.clock->createTimer();
    QObject::connect(pollTimer_.get(), &ClockTimer::timeout, pollTimer_.get(), [this] {
        // Re-armed before the poll, so the period does not depend on the answer. If an answer
        // takes 4 s, the tick at 3 s finds pollInFlight_ set and does nothing, and the next
        // request goes out at 6 s.
        pollTimer_->start(healthPollInterval);
        runGuarded(pollSourceHealth(), logger_, QStringLiteral("Failed to poll the source's health"));
    });
    pollTimer_->start(healthPollInterval);
}

QCoro::Task<> SessionHealth::pollSourceHealth() {
    if (pollInFlight_ || !state().incoming)
        co_return;
    pollInFlight_ = true;
    // A copy, since the published state can change while the request waits; its id later tells
    // whether the answer still belongs to the running session.
    const IncomingGallerySession session = *state().incoming;
    const Lifetime::Guard health = lifetime_.guard();
    bool answered = false;
    try {
        const HttpRequest request =
            sourceSessionRequest(*dependencies_.context.fingerprints, session, QStringLiteral("/health"), {},
                                 *dependencies_.context.cancellation)
                .withTimeouts(pollTimeouts);
        QCoro::Task<HttpResponse> asking = dependencies_.context.clients.get()->sessionClient->send(request);
        co_await std::move(asking);
        answered = true;
    } catch (...) {
        // Any failure, an error status as much as no answer, counts as unreachable.
    }
    if (!health.alive())
        co_return;
    pollInFlight_ = false;
    // An answer, or a failure, that belongs to an earlier session says nothing about the present
    // source.
    if (!state().incomingIs(session.sessionId))
        co_return;
    if (answered) {
        const IncomingGallerySession& now = *state().incoming;
        // Worked out before setSourceReachable, which may publish a new state while `now` still
        // refers into the old one. A list that stopped with an error at 200 of 500 items is
        // resumed; one with all 500 is not.
        const bool resume = now.manifestError && now.items.size() < now.itemCount;
        setSourceReachable(true);
        if (resume)
            runGuarded(dependencies_.resumeManifest(), logger_,
                       QStringLiteral("Failed to resume the item list"));
    } else {
        // Has to come first: startUnreachableTimer returns without arming unless the published
        // state already says unreachable.
        setSourceReachable(false);
        startUnreachableTimer();
    }
}

void SessionHealth::startStatePollTimer() {
    pollTimer_ = dependencies_.context.clock->createTimer();
    QObject::connect(pollTimer_.get(), &ClockTimer::timeout, pollTimer_.get(), [this] { statePollTick(); });
    pollTimer_->start(statePollInterval);
}

void SessionHealth::statePollTick() {
    // Without a timer there is nothing to re-arm, and the poll has been stopped.
    if (!pollTimer_)
        return;
    pollTimer_->start(statePollInterval);
    runGuarded(pollRemoteState(), logger_, QStringLiteral("Failed to poll the display's state"));
}

QCoro::Task<> SessionHealth::pollRemoteState() {
    if (pollInFlight_ || !state().outgoing)
        co_return;
    pollInFlight_ = true;
    const OutgoingGallerySession session = *state().outgoing;
    const Lifetime::Guard health = lifetime_.guard();
    // applyReceiverState runs inside this block too, so a report that it rejects by throwing
    // counts as unreachable just like a failed request. A JSON null is handed on as an empty
    // object.
    try {
        HttpRequest request =
            HttpRequest::get(sessionApiUrl(*dependencies_.context.fingerprints, session.device,
                                           QStringLiteral("/gallery/session/") + session.sessionId +
                                               QStringLiteral("/state")),
                             PeerPin::expect(session.device.fingerprint))
                .withCancellation(*dependencies_.context.cancellation)
                .withTimeouts(pollTimeouts);
        for (const auto& [header, value] : bearerHeaders(session.token))
            request = request.withHeader(header, value);
        const std::shared_ptr<ApiClient> client = dependencies_.context.clients.get()->sessionClient;
        QCoro::Task<Json> asking = client->sendForJson(request);
        const Json reply = co_await std::move(asking);
        if (health.alive() && state().outgoingIs(session.sessionId))
            dependencies_.applyReceiverState(reply.is_null() ? Json::object() : reply);
    } catch (...) {
        if (health.alive() && state().outgoingIs(session.sessionId)) {
            markRemoteUnreachable();
            startUnreachableTimer();
        }
    }
    if (health.alive())
        pollInFlight_ = false;
}

// A poll still waiting is not interrupted here. When it resumes, it finds its session id gone from
// the state, which the ends publish before they call this, and leaves reachability alone.
void SessionHealth::stop() {
    pollTimer_.reset();
    pollInFlight_ = false;
    giveUpTimer_.reset();
}
