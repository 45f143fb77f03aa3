#pragma once

#include "core/async/Lifetime.h"
#include "core/json/Json.h"
#include "core/logging/Logger.h"
#include "gallery/session/GallerySessionState.h"
#include "gallery/session/SessionContext.h"
#include "network/tls/HttpTimeouts.h"

#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class Clock;
class ClockTimer;

// Whether the running session's peer still answers: the display polls its source's health, the source
// its display's state, each every 3 s; what they learn is published as the peer's reachability, and a
// peer unreachable for 30 s has its session given up.
class SessionHealth {
public:
    struct Dependencies {
        // What every part of the sessions reaches.
        SessionContext context;
        // The display's state report, merged into the outgoing session (throws JsonFormatError).
        std::function<void(const Json&)> applyReceiverState;
        // Pages on through the item list that stopped when the source stopped answering.
        std::function<QCoro::Task<>()> resumeManifest;
        // The give-up's ends: the display or the source is not told, since it did not answer.
        std::function<QCoro::Task<>()> giveUpOutgoing;
        std::function<QCoro::Task<>()> giveUpIncoming;
    };

    // How long a peer may stay unreachable before its session is given up.
    static constexpr std::chrono::seconds giveUpDelay{30};
    // How often the display asks its source for its health, and the source its display for the state.
    static constexpr std::chrono::seconds healthPollInterval{3};
    static constexpr std::chrono::seconds statePollInterval{3};
    // Each poll's own time-outs, short against the period: a peer that went silent (Wi-Fi gone, a cable
    // pulled) holds a poll for a moment, not for the session client's 120 s, during which no other poll
    // goes out and the give-up has not even started.
    static constexpr HttpTimeouts pollTimeouts{
        std::chrono::milliseconds{2000}, std::chrono::milliseconds{2000}, std::chrono::milliseconds{2000}};

    explicit SessionHealth(Dependencies dependencies);
    ~SessionHealth();

    SessionHealth(const SessionHealth&) = delete;
    SessionHealth& operator=(const SessionHealth&) = delete;

    // Arms the 30 s give-up once a peer is unreachable; an armed one is not restarted.
    void startUnreachableTimer();
    // Disarms it once every peer is reachable again.
    void cancelUnreachableTimer();
    bool isGiveUpArmed() const;
    // Publishes whether the source answers; an answer also disarms the give-up once every peer answers.
    void setSourceReachable(bool reachable);
    void markRemoteUnreachable();

    // Polls the source's health every 3 s from now on.
    void startHealthTimer();
    QCoro::Task<> pollSourceHealth();
    // Whether a poll, of the source's health or of the display's state, waits for its answer.
    bool isPollInFlight() const { return pollInFlight_; }
    // Polls the display's state every 3 s from now on, in place of any earlier poll.
    void startStatePollTimer();
    // One poll; a tick while the last poll waits, or without an outgoing session, does nothing.
    QCoro::Task<> pollRemoteState();

    // The session's end: the polls and the give-up stop, and a poll still waiting no longer holds up the
    // next session's.
    void stop();

private:
    void giveUp();
    void statePollTick();
    const GallerySessionState& state() const { return dependencies_.context.sessions->state(); }

    Dependencies dependencies_;
    Logger logger_{QStringLiteral("GallerySession")};
    std::unique_ptr<ClockTimer> pollTimer_;
    bool pollInFlight_ = false;
    std::unique_ptr<ClockTimer> giveUpTimer_;
    Lifetime lifetime_;
};
