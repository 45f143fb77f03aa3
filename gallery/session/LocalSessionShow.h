#pragma once

#include "core/async/Lifetime.h"
#include "core/logging/Logger.h"
#include "core/state/Lazy.h"
#include "gallery/library/GalleryItem.h"
#include "gallery/session/GallerySessionState.h"
#include "gallery/session/InitialPresentation.h"
#include "gallery/session/SessionContext.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class OwnDeviceNotifier;
class SessionAvailabilityCheck;
class SessionPresentation;
class SessionStartPage;
class SettingsNotifier;
class ShownSelectionRecorder;

// The local slideshow on this computer: the session published, the player opened, the items checked
// beside it, and the session ended once the player is closed.
class LocalSessionShow {
public:
    struct Dependencies {
        // What every part of the sessions reaches.
        SessionContext context;
        // The slideshow options a show starts with.
        Lazy<SettingsNotifier> settings;
        // This computer, as the target of the recent album.
        Lazy<OwnDeviceNotifier> ownDevice;
        // Tests the items, and keeps those shown.
        const SessionAvailabilityCheck* availability = nullptr;
        ShownSelectionRecorder* recorder = nullptr;
        // The show's first order and its autoplay.
        SessionPresentation* presentation = nullptr;
        // Ends the show whose player is gone.
        std::function<QCoro::Task<>()> endSession;
    };

    explicit LocalSessionShow(Dependencies dependencies);

    LocalSessionShow(const LocalSessionShow&) = delete;
    LocalSessionShow& operator=(const LocalSessionShow&) = delete;

    // Shows the items in this program's own player: publishes the local session, opens the player and
    // checks the items beside it; completes once the player is closed, and ends the session then if the
    // player left it running. Does nothing for no items or while any session exists.
    QCoro::Task<> startLocalSession(std::shared_ptr<SessionStartPage> page, QList<GalleryItem> items);
    // Keeps the available items of the local session `sessionId` and makes it ready to play, or failed;
    // leaves alone a session that ended or was replaced meanwhile.
    QCoro::Task<> prepareLocalSession(std::shared_ptr<SessionStartPage> page, QString sessionId,
                                      QList<GalleryItem> items, InitialPresentation initial);

private:
    void failLocalPreparation(const QString& sessionId, const QString& error);
    const GallerySessionState& state() const { return dependencies_.context.sessions->state(); }

    Dependencies dependencies_;
    Logger logger_{QStringLiteral("GallerySession")};
    Lifetime lifetime_;
};
