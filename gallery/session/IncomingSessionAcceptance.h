#pragma once

#include "core/async/Lifetime.h"
#include "core/json/Json.h"
#include "core/logging/Logger.h"
#include "core/state/Lazy.h"
#include "core/state/StateNotifier.h"
#include "gallery/session/GallerySessionState.h"
#include "gallery/session/SessionAccept.h"
#include "gallery/session/SessionEnder.h"
#include "gallery/session/SessionItemRef.h"
#include "network/favorites/FavoriteDevice.h"

#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct ApiClients;
class AppWindowActions;
class Clock;
class DisplayAssetFetcher;
class EndpointFingerprintCache;
class FavoriteDevicesNotifier;
class GallerySessionLog;
class HttpCancellation;
class SessionHealth;
class SessionPages;
class SessionPresentation;
class SettingsNotifier;
class WakeLock;

// The display's side of a session start: the request's sender, the acceptance, and the rest of the item
// list paged from the source.
class IncomingSessionAcceptance {
public:
    struct Dependencies {
        // The sessions, read afresh after every wait, and the way a changed one is published.
        const StateNotifier<GallerySessionState>* sessions = nullptr;
        std::function<void(GallerySessionState)> publish;
        // The START line and the RECEIVE traces.
        GallerySessionLog* log = nullptr;
        // The acceptance's and the item list's stopwatch.
        Clock* clock = nullptr;
        // The sessions' HTTPS client, reached when the list is paged.
        Lazy<ApiClients> clients;
        // The source's fingerprint is expected here before each request to it.
        EndpointFingerprintCache* fingerprints = nullptr;
        // The sources a session request names, and the slideshow options of a source that may not
        // choose them.
        Lazy<FavoriteDevicesNotifier> favorites;
        Lazy<SettingsNotifier> settings;
        // Kept on while the show runs.
        WakeLock* wakeLock = nullptr;
        // Brings the window forward when a show arrives.
        AppWindowActions* windowActions = nullptr;
        // Opens the player; none while the UI offers no session pages.
        SessionPages* pages = nullptr;
        // The accepted session's cancellation, made here and fired by its end.
        std::shared_ptr<HttpCancellation>* cancellation = nullptr;
        // The display's edge for the pictures it asks for, which the acceptance sets.
        int* displayEdge = nullptr;
        // The show's first order, autoplay and reports.
        SessionPresentation* presentation = nullptr;
        // The source's health polls and reachability.
        SessionHealth* health = nullptr;
        // Stops the downloads a new order left behind.
        DisplayAssetFetcher* fetcher = nullptr;
        // Ends the session that could not be started or shown.
        std::function<QCoro::Task<>(SessionEnder::EndIncoming)> endSession;
    };

    explicit IncomingSessionAcceptance(Dependencies dependencies);

    IncomingSessionAcceptance(const IncomingSessionAcceptance&) = delete;
    IncomingSessionAcceptance& operator=(const IncomingSessionAcceptance&) = delete;

    // The favourite whose id is `pairId`, when it is paired: the one a session request comes from.
    std::optional<FavoriteDevice> pairedFavorite(const std::optional<QString>& pairId) const;
    // Accepts the session request `body` of `favorite`, which passed the route's checks, from the peer at
    // `peerAddress`: publishes the incoming session, starts what it runs on, and gives the reply. Throws
    // GallerySessionError for a refusal (busy, not allowed, a bad proposal or bad first items), which
    // leaves the state as it was; any failure after the session is published ends it first.
    QCoro::Task<SessionAccept> acceptIncomingSession(FavoriteDevice favorite, Json body, QString peerAddress);
    // Pages the rest of the incoming session's item list from its source, one run per session; a page
    // that fails leaves the session with its manifest error until it is resumed.
    QCoro::Task<> fetchManifest();
    // Clears the manifest error and pages on from where the list stopped.
    QCoro::Task<> resumeManifest();

    // The last session's end: no shuffle waits for its list, and no paging of it runs.
    void forgetPendingShuffle() { pendingShuffle_ = false; }
    void forgetManifest() { manifestSessionId_.reset(); }

private:
    QCoro::Task<SessionAccept> runIncomingStart(QString sessionId, int initialItems,
                                                std::chrono::milliseconds started);
    QCoro::Task<> openPlayer(QString sessionId);
    QCoro::Task<> pageManifest(IncomingGallerySession session);
    void completeManifest(int loaded, std::chrono::milliseconds started);
    void stopManifest(const QString& sessionId, bool sourceReachable);
    const GallerySessionState& state() const { return dependencies_.sessions->state(); }

    Dependencies dependencies_;
    Logger logger_{QStringLiteral("GallerySession")};
    std::optional<QString> manifestSessionId_;
    // A shuffled start of a list that arrives in parts: the order is made once the whole list is there.
    bool pendingShuffle_ = false;
    Lifetime lifetime_;
};
