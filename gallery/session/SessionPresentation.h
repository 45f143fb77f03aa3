#pragma once

#include "core/async/Lifetime.h"
#include "core/json/Json.h"
#include "core/logging/Logger.h"
#include "core/state/Lazy.h"
#include "gallery/session/GallerySessionState.h"
#include "gallery/session/PresentationState.h"
#include "gallery/session/SessionContext.h"
#include "gallery/session/ShuffleOrders.h"

#include <QList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AppWindowActions;
class Clock;
class ClockTimer;
class DisplayAssetFetcher;
class FavoriteDevicesNotifier;
class SessionHealth;

// How the shown slideshow moves: the commands of the player, its autoplay and the source, the shuffle
// orders, and the display's reports of its show to the source. The show is the incoming one, else the
// local one.
class SessionPresentation {
public:
    struct Dependencies {
        // What every part of the sessions reaches.
        SessionContext context;
        // The source's favourite, whose right to steer the show is asked on every command.
        Lazy<FavoriteDevicesNotifier> favorites;
        // Brings the window forward when a command shows something to see.
        AppWindowActions* windowActions = nullptr;
        // Stops the downloads of slides a move left behind.
        DisplayAssetFetcher* fetcher = nullptr;
        // Learns from a report whether the source answers.
        SessionHealth* health = nullptr;
    };

    struct ApplyCommandFlags {
        // The source moved the show (next, previous, jump).
        bool remoteNavigation = false;
        // The source asked for the player's controls; the autoplay keeps its beat.
        bool remoteToggleControls = false;
    };

    explicit SessionPresentation(Dependencies dependencies);
    ~SessionPresentation();

    SessionPresentation(const SessionPresentation&) = delete;
    SessionPresentation& operator=(const SessionPresentation&) = delete;

    // Applies a command to the incoming show, else the local one; publishes the new state, tells the
    // source of it, and starts the autoplay again. A local show ignores commands while it prepares.
    void applyCommand(const Json& command, ApplyCommandFlags flags);
    // The player's own buttons, keys and the autoplay: {"action", "value"} without flags.
    void applyDisplayCommand(const QString& action, const Json& value);
    // A new play order of n items, never the last one made (see ShuffleOrders).
    QList<int> buildShuffleOrder(int n);
    // The state shuffled from its first item when `apply` holds and there are at least two items.
    PresentationState initialShuffle(const PresentationState& presentation, int itemCount, bool apply);
    // Whether the show could be shuffled now: every item of the source's list is loaded (and the source
    // supports it), or the local show is ready; at least two items either way.
    bool canShuffle() const;
    bool isShuffleReady() const;
    // Cancels the autoplay and, while the show plays with all its items known, starts it again with the
    // show's interval.
    void restartAutoplay(const PresentationState& presentation);
    // Raised on every change of the play order and every release, so that work for an older order stops.
    int orderGeneration() const { return orderGeneration_; }
    void raiseOrderGeneration() { ++orderGeneration_; }
    // Sends the show's state to the source; its answer (or its silence) sets the source's reachability.
    QCoro::Task<> reportReceiverState();
    // Publishes whether the source may steer the show, and tells the source when it changed.
    QCoro::Task<> setCanSourceControl(bool value);

    // Applies a command of the source to the incoming show and gives the show's state after it. Throws
    // GallerySessionError: 404 "session-not-found" without the session, or when it ended while the window
    // came forward; 403 "control-show-not-allowed" when the source's favourite may not steer the show
    // (the source is told so first); 400 "invalid-command"; 409 "shuffle-unavailable".
    QCoro::Task<PresentationState> handleRemoteCommand(Json command);
    // Whether the favourite the incoming session's source is may steer the show; false when it is gone.
    bool sourceControlAllowed() const;

    // The session's end: the autoplay stops, and the next session's orders may repeat this one's.
    void stopAutoplay();
    void forgetShuffleOrders() { shuffleOrders_.forget(); }

private:
    struct ShownPresentation {
        PresentationState state;
        int count = 0;
    };
    // The incoming show, else the local one, with the number of its items loaded so far.
    std::optional<ShownPresentation> shownPresentation() const;
    void autoplayTick();
    const GallerySessionState& state() const { return dependencies_.context.sessions->state(); }

    Dependencies dependencies_;
    Logger logger_{QStringLiteral("GallerySession")};
    std::unique_ptr<ClockTimer> autoplayTimer_;
    int orderGeneration_ = 0;
    // The orders made from the secure random source, the last one remembered.
    ShuffleOrders shuffleOrders_;
    // The reports' way to tell that the presentation is gone when they come back.
    Lifetime lifetime_;
};
