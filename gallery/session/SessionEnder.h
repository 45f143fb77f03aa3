#pragma once

#include "core/async/Lifetime.h"
#include "core/logging/Logger.h"
#include "core/state/Lazy.h"
#include "gallery/session/GallerySessionState.h"
#include "gallery/session/SessionContext.h"
#include "gallery/session/SessionStopReason.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AssetBytesCache;
class DisplayAssetFetcher;
class IncomingSessionAcceptance;
class RemoteCommandQueue;
class ScanService;
class SessionHealth;
class SessionPresentation;
template <class T> class SingleFlight;

// Ends the sessions of each role, from this side or from the peer's, and releases what they held once
// none is left: the timers, the wake lock, the caches, the downloads and the session's requests.
class SessionEnder {
public:
    struct Dependencies {
        // What every part of the sessions reaches.
        SessionContext context;
        // The quick scan that follows an end.
        Lazy<ScanService> scan;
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
    const GallerySessionState& state() const { return dependencies_.context.sessions->state(); }

    Dependencies dependencies_;
    Logger logger_{QStringLiteral("GallerySession")};
    std::shared_ptr<SingleFlight<bool>> pendingEnd_;
    std::optional<QString> pendingEndSessionId_;
    // The ends' way to tell, after each wait, that the controller is gone.
    Lifetime lifetime_;
};
