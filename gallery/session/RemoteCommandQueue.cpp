/*
 * Turns a press on the remote control into an edit of the outgoing session and an HTTP command to
 * the display. A press takes one of three paths, shuffle, navigation or option, and all of them
 * end in the serial chain, where each step checks that its session is still current before it
 * posts. The page is edited before the command is queued; the answer is merged afterwards through
 * applyReceiverState. After an await, the lifetime guard has to be checked before any member is
 * touched, and the session id before the session is changed.
 */
#include "gallery/session/RemoteCommandQueue.h"

#include "core/json/SaturatingNumber.h"
#include "core/settings/SettingsLimits.h"
#include "core/settings/SlideshowTransitionType.h"
#include "gallery/session/ReceiverReport.h"
#include "network/clients/ApiClient.h"
#include "network/clients/ApiClients.h"
#include "network/clients/ApiUrls.h"
#include "network/clients/HttpStatusError.h"
#include "network/tls/HttpClientError.h"
#include "network/tls/HttpRequest.h"

#include <algorithm>
#include <cstdint>
#include <exception>

namespace {

// The commands that depend on the play order, which a shuffle on its way is about to change.
bool followsPlayOrder(const QString& action) {
    return action == QLatin1String("next") || action == QLatin1String("previous") ||
           action == QLatin1String("jump") || action == QLatin1String("shuffle");
}

// Where next or previous from `base` lands in a show of `count` items: round the end with loop on, held
// at the end without it.
std::int64_t steppedTarget(std::int64_t base, int step, int count, bool loop) {
    // With 5 items, next from 4 gives 5, which becomes 0 with loop on and 4 without; previous from
    // 0 gives -1, which becomes 4 or 0. `count` must be at least 1, which navigate checks first.
    const std::int64_t target = base + step;
    if (target >= count)
        return loop ? 0 : count - 1;
    if (target < 0)
        return loop ? count - 1 : 0;
    return target;
}

// The item shown at a play position: the position itself unless shuffled.
int remoteItemAt(const PresentationState& state, int position) {
    // With the order [2, 0, 1], position 0 shows item 2. A position beyond the order is returned
    // unchanged, so the list is not read past its end.
    if (state.shuffle && position < state.shuffleOrder.size())
        return state.shuffleOrder[position];
    return position;
}

} // namespace

RemoteCommandQueue::RemoteCommandQueue(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

QCoro::Task<> RemoteCommandQueue::remoteCommand(QString action, Json value) {
    const std::optional<OutgoingGallerySession>& held = outgoing();
    if (!held || !held->remoteReachable || !held->canSourceControl)
        co_return;
    if (held->shuffleInFlight && followsPlayOrder(action))
        co_return;
    // Copied because the paths below publish and await, and either may change the session that
    // `held` refers to.
    const OutgoingGallerySession session = *held;
    if (action == QLatin1String("shuffle")) {
        QCoro::Task<> shuffling = requestShuffle(session, action, value);
        co_await std::move(shuffling);
    } else if (followsPlayOrder(action)) {
        QCoro::Task<> moving = navigate(session, action, value);
        co_await std::move(moving);
    } else {
        applyCommandLocally(action, value);
        QCoro::Task<> queued = queueRemoteCommand(action, value, std::nullopt);
        co_await std::move(queued);
    }
}

QCoro::Task<> RemoteCommandQueue::navigate(OutgoingGallerySession session, QString action, Json value) {
    const int count = static_cast<int>(session.items.size());
    if (count < 1)
        co_return;
    const bool jump = action == QLatin1String("jump");
    std::int64_t target = 0;
    if (jump) {
        // The tapped position, cut to a whole one without overflow whatever number it is.
        const std::optional<std::int64_t> tapped = jsonToInt64(value);
        if (!tapped)
            co_return;
        target = *tapped;
    } else {
        // Each quick press starts where the one before it aimed, not where the display was last seen.
        const std::int64_t base = pendingIndex_.value_or(session.state.currentIndex);
        // With 10 items and the display at 3, three quick presses aim at 4, 5 and 6. If the reply
        // to the first then sets the state back to 4, a fourth press still starts from 6 and aims
        // at 7.
        target = steppedTarget(base, action == QLatin1String("next") ? 1 : -1, count, session.state.loop);
    }
    // Steps are in range already; a jump may hold any number, so 500 in a show of 10 items becomes
    // 9 and -3 becomes 0.
    const int position = static_cast<int>(std::clamp<std::int64_t>(target, 0, count - 1));
    pendingIndex_ = position;
    // Only the publishing is skipped when the position stays the same; the command still goes out,
    // as the display may be somewhere else.
    if (position != session.state.currentIndex) {
        OutgoingGallerySession moved = session;
        moved.state.currentIndex = position;
        publishOutgoing(std::move(moved));
    }
    pendingCommands_ += 1;

    // A display that knows shuffled orders is told which item is meant, in case its order has changed
    // since the page last saw it.
    std::optional<int> itemIndex;
    // The item is looked up in the order the page showed at the press, which is the one the user
    // chose from.
    if (jump && session.supportsShuffle)
        itemIndex = remoteItemAt(session.state, position);
    const Lifetime::Guard guard = lifetime_.guard();
    std::exception_ptr failure;
    try {
        // Next and previous carry null instead of the computed position; only a jump names one.
        QCoro::Task<> queued = queueRemoteCommand(action, jump ? Json(position) : Json(nullptr), itemIndex);
        co_await std::move(queued);
    } catch (...) {
        // Kept and thrown again below, so that a failed command is also taken off the count.
        // Otherwise the count would not return to 0 and later presses would go on from an outdated
        // aim.
        failure = std::current_exception();
    }
    // A command of an ended session must not lower the count of the session that followed it.
    if (guard.alive() && outgoingIs(session.sessionId)) {
        pendingCommands_ = std::max(0, pendingCommands_ - 1);
        // The aim stays until the last command on its way is done: of three, the first two replies
        // leave it in place, and the next press after the third starts from the session's own
        // index.
        if (pendingCommands_ == 0)
            pendingIndex_.reset();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> RemoteCommandQueue::requestShuffle(OutgoingGallerySession session, QString action, Json value) {
    if (!session.supportsShuffle || !session.shuffleReady ||
        session.items.size() < PresentationState::minShuffleLength)
        co_return;
    // Published before the command is queued, so that remoteCommand drops further shuffles, steps
    // and jumps from this moment on.
    OutgoingGallerySession inFlight = session;
    inFlight.shuffleInFlight = true;
    publishOutgoing(std::move(inFlight));
    const Lifetime::Guard guard = lifetime_.guard();
    std::exception_ptr failure;
    try {
        QCoro::Task<> queued = queueRemoteCommand(action, value, std::nullopt);
        co_await std::move(queued);
    } catch (...) {
        // The flag has to be cleared after a failure too, or the play order commands would stay
        // blocked for the rest of the session.
        failure = std::current_exception();
    }
    if (guard.alive() && outgoingIs(session.sessionId)) {
        // Positions aimed at in the old order mean other pictures now.
        pendingIndex_.reset();
        // Taken anew from the store, since the reply may have been merged during the await;
        // publishing the `session` copy would put the old state and order back.
        OutgoingGallerySession landed = *outgoing();
        landed.shuffleInFlight = false;
        publishOutgoing(std::move(landed));
    }
    if (failure)
        std::rethrow_exception(failure);
}

void RemoteCommandQueue::applyCommandLocally(const QString& action, const Json& value) {
    const std::optional<OutgoingGallerySession>& held = outgoing();
    if (!held)
        return;
    // Works on a copy, so an action not listed here, such as "toggleControls", or a value of the
    // wrong type leaves it equal to the held state and nothing is published.
    PresentationState next = held->state;
    if (action == QLatin1String("playing") && value.is_boolean()) {
        next.playing = value.get<bool>();
    } else if (action == QLatin1String("interval")) {
        if (const std::optional<std::int64_t> seconds = jsonToInt64(value))
            next.intervalSeconds = saturateToInt(*seconds);
    } else if (action == QLatin1String("transition") && value.is_string()) {
        // An unknown transition name keeps the current type.
        next.transitionType = slideshowTransitionTypeFromName(fromJsonString(value.get<std::string>()))
                                  .value_or(next.transitionType);
    } else if (action == QLatin1String("loop") && value.is_boolean()) {
        next.loop = value.get<bool>();
    } else if (action == QLatin1String("fullscreen") && value.is_boolean()) {
        next.fullscreen = value.get<bool>();
    }
    if (next == held->state)
        return;
    OutgoingGallerySession edited = *held;
    edited.state = next;
    publishOutgoing(std::move(edited));
}

QCoro::Task<> RemoteCommandQueue::queueRemoteCommand(QString action, Json value,
                                                     std::optional<int> itemIndex) {
    // The session is the one of the press: a step that starts after it ended sends nothing.
    const std::optional<OutgoingGallerySession>& held = outgoing();
    // The id is copied now, at the press, and compared when the step's turn comes. Without a
    // session it is empty and the step sends nothing.
    const std::optional<QString> sessionId = held ? std::optional<QString>(held->sessionId) : std::nullopt;
    // This local copy keeps the chain alive through the await below, even if the queue is
    // destroyed meanwhile.
    const std::shared_ptr<SerialChain> chain = chain_;
    // The lambda is no coroutine itself: it passes its captures by value to the static
    // sendIfCurrent, whose frame then owns them and needs nothing of the lambda.
    QCoro::Task<> step = chain->run([this, guard = lifetime_.guard(), sessionId, action, value, itemIndex] {
        return sendIfCurrent(this, guard, sessionId, action, value, itemIndex);
    });
    co_await std::move(step);
}

QCoro::Task<> RemoteCommandQueue::sendIfCurrent(RemoteCommandQueue* queue, Lifetime::Guard guard,
                                                std::optional<QString> sessionId, QString action, Json value,
                                                std::optional<int> itemIndex) {
    // The order matters: `queue` may dangle, so it is used only once the guard has said that it is
    // alive.
    if (!guard.alive() || !sessionId || !queue->outgoingIs(*sessionId))
        co_return;
    QCoro::Task<> sending = queue->sendRemoteCommand(action, value, itemIndex);
    co_await std::move(sending);
}

QCoro::Task<> RemoteCommandQueue::sendRemoteCommand(QString action, Json value,
                                                    std::optional<int> itemIndex) {
    const std::optional<OutgoingGallerySession>& held = outgoing();
    // Checked again here, because the reply to a command ahead in the chain may have withdrawn the
    // control. Reachability is not checked, so commands queued before an outage are still tried.
    if (!held || !held->canSourceControl)
        co_return;
    const OutgoingGallerySession session = *held;
    HttpRequest request = HttpRequest::postJson(
        sessionApiUrl(*dependencies_.context.fingerprints, session.device,
                      QStringLiteral("/gallery/session/") + session.sessionId + QStringLiteral("/command")),
        commandBody(action, value, itemIndex), PeerPin::expect(session.device.fingerprint));
    for (const auto& [header, headerValue] : bearerHeaders(session.token))
        request = request.withHeader(header, headerValue);
    if (const std::shared_ptr<HttpCancellation>& cancellation = *dependencies_.context.cancellation)
        request = request.withCancellation(cancellation);

    const Lifetime::Guard guard = lifetime_.guard();
    std::optional<Json> answer;
    // Stays true only with a value in `answer`: a reply sets it, a refusal ties the two together,
    // and a client error makes it false. The dereference below relies on this.
    bool answered = true;
    try {
        // The local pointer holds the client for as long as the request runs.
        const std::shared_ptr<ApiClient> client = dependencies_.context.clients.get()->sessionClient;
        QCoro::Task<Json> asking = client->sendForJson(request);
        const Json reply = co_await std::move(asking);
        // A null reply still counts as an answer and is passed on as an empty object.
        answer = reply.is_null() ? Json::object() : reply;
    } catch (const HttpStatusError& refused) {
        // A refusal is no outage: its body holds the display's state and whether it may be steered.
        answer = ReceiverReport::refusalBody(refused.response().body);
        // A refusal whose body is not a JSON object, such as an HTML error page, is treated like
        // no answer at all.
        answered = answer.has_value();
    } catch (const HttpClientError&) {
        answered = false;
    }
    // An answer or an outage that arrives after the session was replaced must not touch the new
    // one.
    if (!guard.alive() || !outgoingIs(session.sessionId))
        co_return;
    if (answered)
        dependencies_.applyReceiverState(*answer);
    else
        dependencies_.loseDisplay();
}

// Commands still on their way find another session when they return, or have their count held at
// 0, so it does not go negative.
void RemoteCommandQueue::forget() {
    pendingIndex_.reset();
    pendingCommands_ = 0;
}

Json RemoteCommandQueue::commandBody(const QString& action, const Json& value, std::optional<int> itemIndex) {
    Json body = Json::object();
    body["action"] = toJsonString(action);
    body["value"] = value;
    if (itemIndex)
        body["itemIndex"] = *itemIndex;
    return body;
}

// Refers into the store's state and is no copy; callers that await or publish copy what they need
// first.
const std::optional<OutgoingGallerySession>& RemoteCommandQueue::outgoing() const {
    return dependencies_.context.sessions->state().outgoing;
}

// Built on the store's state at the time of the call, so the parts beside the outgoing session
// keep their latest values.
void RemoteCommandQueue::publishOutgoing(OutgoingGallerySession session) {
    dependencies_.context.publish(dependencies_.context.sessions->state().withOutgoing(std::move(session)));
}

bool RemoteCommandQueue::outgoingIs(const QString& sessionId) const {
    return outgoing() && outgoing()->sessionId == sessionId;
}
