#pragma once

#include "core/async/Lifetime.h"
#include "core/json/Json.h"
#include "core/logging/Logger.h"
#include "core/state/Lazy.h"
#include "gallery/session/GallerySessionState.h"
#include "gallery/session/SessionAccept.h"
#include "gallery/session/SessionContext.h"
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

class AppWindowActions;
class DisplayAssetFetcher;
class FavoriteDevicesNotifier;
class SessionHealth;
class SessionPresentation;
class SettingsNotifier;

// The display's side of a session start: the request's sender, the acceptance, and the rest of the item
// list paged from the source.
class IncomingSessionAcceptance {
public:
    struct Dependencies {
        // What every part of the sessions reaches.
        SessionContext context;
        // The sources a session request names, and the slideshow options of a source that may not
        // choose them.
        Lazy<FavoriteDevicesNotifier> favorites;
        Lazy<SettingsNotifier> settings;
        // Brings the window forward when a show arrives.
        AppWindowActions* windowActions = nullptr;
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
    const GallerySessionState& state() const { return dependencies_.context.sessions->state(); }

    Dependencies dependencies_;
    Logger logger_{QStringLiteral("GallerySession")};
    std::optional<QString> manifestSessionId_;
    // A shuffled start of a list that arrives in parts: the order is made once the whole list is there.
    bool pendingShuffle_ = false;
    Lifetime lifetime_;
};
