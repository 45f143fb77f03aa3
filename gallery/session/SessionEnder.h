#pragma once

#include "core/async/Lifetime.h"
#include "core/logging/Logger.h"
#include "core/state/Lazy.h"
#include "core/state/StateNotifier.h"
#include "gallery/session/GallerySessionState.h"
#include "gallery/session/SessionStopReason.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct ApiClients;
class AssetBytesCache;
class DisplayAssetFetcher;
class EndpointFingerprintCache;
class GallerySessionLog;
class HttpCancellation;
class IncomingSessionAcceptance;
class RemoteCommandQueue;
class ScanService;
class SessionHealth;
class SessionPages;
class SessionPresentation;
class WakeLock;
template <class T> class SingleFlight;

// Ends the sessions of each role, from this side or from the peer's, and releases what they held once
// none is left: the timers, the wake lock, the caches, the downloads and the session's requests.
class SessionEnder {
public:
    struct Dependencies {
        // The sessions, read afresh after every wait, and the way a changed one is published.
        const StateNotifier<GallerySessionState>* sessions = nullptr;
        std::function<void(GallerySessionState)> publish;
        // The STOP and SUMMARY lines.
        GallerySessionLog* log = nullptr;
        // The sessions' HTTPS client, which tells the peer of an end; reached when used.
        Lazy<ApiClients> clients;
        // The peer's expected fingerprint goes here before it is told.
        EndpointFingerprintCache* fingerprints = nullptr;
        // The quick scan that follows an end.
        Lazy<ScanService> scan;
        // Closes the player at the end of an incoming session; none while the UI offers no session pages.
        SessionPages* pages = nullptr;
        // Turned off once no session is left.
        WakeLock* wakeLock = nullptr;
        // The running session's cancellation, fired by the release.
        std::shared_ptr<HttpCancellation>* cancellation = nullptr;
        // What the release stops and forgets.
        SessionHealth* health = nullptr;
        SessionPresentation* presentation = nullptr;
        IncomingSessionAcceptance* incoming = nullptr;
        RemoteCommandQueue* remoteCommands = nullptr;
        DisplayAssetFetcher* fetcher = nullptr;
        AssetBytesCache* memory = nullptr;
    };

    // The reason defaults to this side's own end: the display's for an incoming show, the source's for an
    // outgoing one.
    struct EndIncoming {
        bool notifySource = true;
        bool returnToFirstPage = false;
        bool rescan = true;
        SessionStopReason reason = SessionStopReason::Display;
    };
    struct EndOutgoing {
        bool notifyDisplay = true;
        bool rescan = true;
        SessionStopReason reason = SessionStopReason::Source;
    };

    explicit SessionEnder(Dependencies dependencies);
    ~SessionEnder();

    SessionEnder(const SessionEnder&) = delete;
    SessionEnder& operator=(const SessionEnder&) = delete;

    QCoro::Task<> endIncomingSession(EndIncoming how);
    QCoro::Task<> endOutgoingSession(EndOutgoing how);
    QCoro::Task<> endLocalSession(SessionStopReason reason);
    // Stops the session timers; once no session is left also the wake lock, the caches and the session's
    // requests. Every step runs, whatever an earlier one throws.
    QCoro::Task<> releaseSessionResources();
    // Ends the outgoing session, telling the display; false while the display may still show it.
    QCoro::Task<bool> endOutgoingSessionOnExit(SessionStopReason reason);
    // The same, one run per session: a second call joins the running one (and keeps its reason).
    QCoro::Task<bool> endOutgoingSessionOnce(SessionStopReason reason);

private:
    QCoro::Task<> notifyPeerOfEnd(Device peer, QString sessionId, QString token);
    void rescan();
    QCoro::Task<bool> endOutgoingSessionGuarded(QString sessionId, SessionStopReason reason);
    const GallerySessionState& state() const { return dependencies_.sessions->state(); }

    Dependencies dependencies_;
    Logger logger_{QStringLiteral("GallerySession")};
    std::shared_ptr<SingleFlight<bool>> pendingEnd_;
    std::optional<QString> pendingEndSessionId_;
    // The ends' way to tell, after each wait, that the controller is gone.
    Lifetime lifetime_;
};
