/*
 * Starts a session that shows a selection on another device. A device that is not paired is sent
 * to pairing; otherwise a preparing session is published, the remote control opened, and a second
 * coroutine checks the items, sends the request and publishes the display's answer. Errors from
 * that coroutine meet in one handler, which ends the session and then tells the user why. The
 * session can end or be replaced at any suspension, so the steps test the lifetime guard first and
 * the session id second.
 */
#include "gallery/session/OutgoingSessionStart.h"

#include "core/async/Clock.h"
#include "core/async/EventBoundary.h"
#include "core/settings/SettingsNotifier.h"
#include "gallery/rendition/SessionRenditions.h"
#include "gallery/session/GallerySessionLog.h"
#include "gallery/session/RemoteStartFailure.h"
#include "gallery/session/SessionAccept.h"
#include "gallery/session/SessionAvailabilityCheck.h"
#include "gallery/session/SessionDisplayDevice.h"
#include "gallery/session/SessionHealth.h"
#include "gallery/session/SessionIdentifiers.h"
#include "gallery/session/SessionLogText.h"
#include "gallery/session/SessionPages.h"
#include "gallery/session/SessionRequest.h"
#include "gallery/session/SessionStartPage.h"
#include "gallery/session/ShownSelectionRecorder.h"
#include "gallery/session/WakeLock.h"
#include "i18n/CurrentTexts.h"
#include "i18n/DeviceTypeNames.h"
#include "network/clients/ApiClient.h"
#include "network/clients/ApiClients.h"
#include "network/clients/ApiUrls.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/pairing/PairingService.h"
#include "network/records/OwnDeviceNotifier.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/tls/HttpCancellation.h"
#include "network/tls/HttpClientError.h"

#include <QSet>

OutgoingSessionStart::OutgoingSessionStart(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

// Completes once the preparation has been started, not when the display has accepted; the outcome
// shows in the published session.
QCoro::Task<> OutgoingSessionStart::startOutgoingSession(std::shared_ptr<SessionStartPage> page,
                                                         QList<GalleryItem> selection, Device tappedDevice) {
    if (selection.isEmpty() || state().any())
        co_return;
    const std::optional<FavoriteDevice> favorite = favoriteForFingerprint(tappedDevice.fingerprint);
    // Pairing takes the place of the start: once it completes the call returns without a session,
    // and nothing of this object is used after the wait.
    if (!favorite || !favorite->isPaired()) {
        const std::shared_ptr<PairingService> pairing = dependencies_.pairing.get();
        QCoro::Task<> pairingFirst = pairing->pair(tappedDevice, true);
        co_await std::move(pairingFirst);
        co_return;
    }
    if (!page->isMounted())
        co_return;

    const Device device = deviceFromFavorite(*favorite, tappedDevice.ip);
    const InitialPresentation initial =
        InitialPresentation::fromSettings(dependencies_.settings.get()->state());
    OutgoingGallerySession session;
    session.sessionId = newSessionId();
    session.token = newSessionToken();
    session.device = device;
    session.items = selection;
    // The opaque ids follow the order of the selection, and an item selected twice gets two of
    // them. The display is given these ids and not the items' own keys.
    for (const GalleryItem& item : selection)
        session.assets.emplace_back(newOpaqueId(), item);
    // The type of the display decides here, where a local show asks about this computer.
    session.state = PresentationState::starting(initial, !isHandheldType(device.deviceType));
    session.progressTotal = static_cast<int>(selection.size());
    // Copied before the session is moved away; later steps compare it with the published session.
    const QString sessionId = session.sessionId;
    *dependencies_.context.cancellation = std::make_shared<HttpCancellation>();
    // Published before the first co_await, so that a second start made during the wait finds a
    // session and returns.
    dependencies_.context.publish(state().withOutgoing(std::move(session)));
    registerExpectedFingerprint(*dependencies_.context.fingerprints, device);
    dependencies_.context.log->traceStart(sessionId,
                                          QStringLiteral("outgoing preparing device=\"%1\" items=%2")
                                              .arg(singleLineLogText(device.alias))
                                              .arg(selection.size()));

    // A desktop that cannot keep the screen awake still shows the session.
    const Lifetime::Guard start = lifetime_.guard();
    try {
        QCoro::Task<> turningOn = dependencies_.context.wakeLock->turnOn();
        co_await std::move(turningOn);
    } catch (...) {
        logger_.warning(QStringLiteral("Could not turn the wake lock on"), describeCurrentException());
    }
    // The guard comes first, because state() reads a member of an object that may be gone after
    // the wait.
    if (!start.alive() || !state().outgoingIs(sessionId))
        co_return;
    // Without a page to steer it from, a session could only be ended by quitting.
    if (!page->isMounted() || !dependencies_.context.pages) {
        // The display has not been sent a request yet, so there is nothing to notify it of.
        QCoro::Task<> ending = dependencies_.endSession(SessionEnder::EndOutgoing{.notifyDisplay = false});
        co_await std::move(ending);
        co_return;
    }
    // The remote control is the user's to close; leaving it ends the session there.
    runGuarded(dependencies_.context.pages->push(SessionPages::Page::remoteControl), logger_,
               QStringLiteral("Failed to open the remote control"));
    // Runs beside the remote control, and nobody awaits it here. Its arguments are passed by value
    // because it can outlive this call.
    QCoro::Task<> preparing =
        prepareRemoteSession(page, *favorite, sessionId, initial, selection, device, tappedDevice);
    runGuarded(std::move(preparing), logger_, QStringLiteral("Failed to prepare the remote gallery"));
}

// Moves the session through its phases: "availability" while the items are checked, "connecting"
// while the request is out, then "ready" or "failed". Each step copies the current session,
// changes the copy and publishes it, so that changes made elsewhere during a wait are not
// overwritten by an old copy.
QCoro::Task<> OutgoingSessionStart::prepareRemoteSession(std::shared_ptr<SessionStartPage> page,
                                                         FavoriteDevice favorite, QString sessionId,
                                                         InitialPresentation initial,
                                                         QList<GalleryItem> selection, Device device,
                                                         Device tappedDevice) {
    const std::chrono::milliseconds started = dependencies_.context.clock->monotonicNow();
    const QString name = device.alias;
    const Lifetime::Guard start = lifetime_.guard();
    // The display's first picture is what its viewer waits for longest. It is made beside the check and
    // the request, at the edge the last display asked for, so that the display's first fetch joins it
    // instead of starting it once the session is accepted.
    if (!selection.isEmpty())
        runGuarded(makeRenditionAhead(selection.first(), *dependencies_.context.displayEdge), logger_,
                   QStringLiteral("Failed to make the first picture ahead"));
    // Holds the exception until after the try block, since C++ does not allow co_await inside a
    // catch handler and the failure path has to wait for the session's end.
    std::exception_ptr failure;
    try {
        // The guard and the id are captured by value, so a report that comes late finds out by
        // itself that its session is gone and changes nothing.
        const auto onProgress = [this, start, sessionId](int done, int total) {
            if (!start.alive() || !state().outgoingIs(sessionId))
                return;
            OutgoingGallerySession progressed = *state().outgoing;
            progressed.progressDone = done;
            progressed.progressTotal = total;
            dependencies_.context.publish(state().withOutgoing(std::move(progressed)));
        };
        QCoro::Task<QList<GalleryItem>> checking = dependencies_.availability->run(selection, onProgress);
        const QList<GalleryItem> available = co_await std::move(checking);
        if (!start.alive())
            co_return;
        // A session that ended during the check is not an error: the trace notes it and no request
        // is sent.
        if (!state().outgoingIs(sessionId)) {
            dependencies_.context.log->trace(QStringLiteral("PREP remote cancelled after availability"));
            co_return;
        }
        if (!page->isMounted())
            co_return;
        const int availableCount = static_cast<int>(available.size());
        if (!SessionAvailabilityCheck::reportUnavailableItems(*page, static_cast<int>(selection.size()),
                                                              availableCount)) {
            // With no item left the display is never asked. The session stays published as failed
            // with its message, unlike a failed request, which ends the session.
            OutgoingGallerySession failed = *state().outgoing;
            failed.phase = QStringLiteral("failed");
            failed.preparing = false;
            failed.error = currentTexts().show().noneAvailable();
            dependencies_.context.publish(state().withOutgoing(std::move(failed)));
            co_return;
        }

        // The check returns items without their opaque ids, so the assets are matched by item key.
        // With A, B and C selected and B gone, A and C keep the ids they got at the start, in the
        // same order.
        QSet<QString> availableKeys;
        for (const GalleryItem& item : available)
            availableKeys.insert(item.key());
        OutgoingGallerySession connecting = *state().outgoing;
        std::vector<OutgoingGallerySession::Asset> kept;
        for (const OutgoingGallerySession::Asset& asset : connecting.assets) {
            if (availableKeys.contains(asset.second.key()))
                kept.push_back(asset);
        }
        connecting.items = available;
        connecting.assets = std::move(kept);
        connecting.phase = QStringLiteral("connecting");
        connecting.progressDone = availableCount;
        connecting.progressTotal = availableCount;
        const QString token = connecting.token;
        // The first items go with the request, so that the display can show the first ones at once.
        QList<SessionItemRef> initialItems;
        // A selection shorter than the limit goes out whole. The refs come from the filtered
        // assets, so none names a dropped item.
        for (const OutgoingGallerySession::Asset& asset : connecting.assets) {
            if (initialItems.size() == SessionRequest::maxInitialItems)
                break;
            initialItems.append(SessionItemRef{asset.first});
        }
        // Published before the request is sent, so that the session already holds the filtered
        // assets when the display learns their ids.
        dependencies_.context.publish(state().withOutgoing(std::move(connecting)));

        const Device own = dependencies_.ownDevice.get()->state();
        const std::chrono::milliseconds requestStarted = dependencies_.context.clock->monotonicNow();
        dependencies_.context.log->trace(QStringLiteral("PREP session request start items=%1 elapsedMs=%2")
                                             .arg(availableCount)
                                             .arg(elapsedMsSince(started)));
        // The count is that of the available items: ten selected with two gone are announced as
        // eight. The pair id is read with value(), which throws when it is empty; the caller has
        // let only a paired favourite through.
        const SessionRequest request{
            .sessionId = sessionId,
            .pairId = favorite.pairId.value(),
            .token = token,
            .sourcePort = dependencies_.settings.get()->state().port,
            .sourceFingerprint = own.fingerprint,
            .sourceAlias = own.alias,
            .sourceDeviceType = deviceTypeDisplayName(own.deviceType),
            .itemCount = availableCount,
            .supportsShuffle = true,
            .initialPresentation = initial,
            .initialItems = initialItems,
        };
        // The token is in the body, not in a bearer header: the display learns it from this request.
        const HttpRequest post =
            HttpRequest::postJson(sessionApiUrl(*dependencies_.context.fingerprints, device,
                                                QStringLiteral("/gallery/session")),
                                  request.toJson(), PeerPin::expect(device.fingerprint))
                .withCancellation(*dependencies_.context.cancellation);
        // The local shared pointer keeps the client alive while the request is out, even if the
        // provider replaces it meanwhile.
        const std::shared_ptr<ApiClient> client = dependencies_.context.clients.get()->sessionClient;
        QCoro::Task<HttpResponse> sending = client->send(post);
        const HttpResponse response = co_await std::move(sending);
        if (!start.alive())
            co_return;
        dependencies_.context.log->trace(
            QStringLiteral("PREP session request completed status=%1 elapsedMs=%2")
                .arg(response.status)
                .arg(elapsedMsSince(requestStarted)));
        // The answer may arrive after the user has closed the session or begun another; it must
        // not mark that other one as ready.
        if (!state().outgoingIs(sessionId)) {
            dependencies_.context.log->trace(QStringLiteral("PREP remote cancelled after session request"));
            co_return;
        }

        // An empty body is read as an empty object and not handed to the JSON parser. The count
        // goes along because the answer is read against the number of items announced.
        const SessionAccept accept = SessionAccept::fromJson(
            response.body.isEmpty() ? Json::object() : response.json(), availableCount);
        *dependencies_.context.displayEdge = accept.displayEdge;
        // From here the display's answer is the truth: its presentation state replaces the one
        // this side assumed at the start, and its abilities decide what the source may control.
        OutgoingGallerySession ready = *state().outgoing;
        ready.error.reset();
        ready.phase = QStringLiteral("ready");
        ready.preparing = false;
        ready.remoteReachable = true;
        ready.canSourceControl = accept.canSourceControl;
        ready.shuffleReady = accept.shuffleReady;
        ready.supportsShuffle = accept.supportsShuffle;
        ready.state = accept.state;
        dependencies_.context.publish(state().withOutgoing(std::move(ready)));
        dependencies_.context.log->trace(
            QStringLiteral("PREP remote ready device=\"%1\" items=%2 display@%3 elapsedMs=%4")
                .arg(name)
                .arg(availableCount)
                .arg(accept.displayEdge)
                .arg(elapsedMsSince(started)));

        // Started after the session is published as ready, so that the first poll does not meet
        // one that is still connecting.
        dependencies_.health->startStatePollTimer();
        if (!available.isEmpty()) {
            // The picture made ahead used the edge known before the request. The display may have
            // given another, so the first available item is prepared again at that edge, beside
            // the session and without delaying it.
            QCoro::Task<> rendering = prepareFirstRendition(available.first(), sessionId);
            runGuarded(std::move(rendering), logger_, QStringLiteral("Failed to prepare the first picture"));
        }
        // Recorded after the display has accepted, so a refused start leaves no entry; the list
        // holds the available items and not the whole selection.
        dependencies_.recorder->recordShownSelection(available, name, device.deviceType,
                                                     tappedDevice.fingerprint);
    } catch (...) {
        failure = std::current_exception();
    }
    // When this object is gone the failure is dropped, as handling it needs the session state and
    // the log.
    if (failure && start.alive()) {
        QCoro::Task<> failing = failRemotePreparation(failure, page, sessionId, name, tappedDevice, started);
        co_await std::move(failing);
    }
}

// Sorts the error, ends the session and then shows the message. The arguments are taken by value
// because the coroutine waits for the session's end and, for an unreachable device, for a recheck
// as well.
QCoro::Task<> OutgoingSessionStart::failRemotePreparation(std::exception_ptr error,
                                                          std::shared_ptr<SessionStartPage> page,
                                                          QString sessionId, QString name,
                                                          Device tappedDevice,
                                                          std::chrono::milliseconds started) {
    // An error that arrives after the session has ended shows the user nothing. A cancelled
    // request is the expected result of that end and gets a trace line; other errors are dropped.
    if (!state().outgoingIs(sessionId)) {
        // The end of the session cancelled its request: the answer would have found no session either.
        try {
            // Rethrown because the type and kind behind an exception pointer can only be examined
            // by catching it.
            std::rethrow_exception(error);
        } catch (const HttpClientError& cancelled) {
            if (cancelled.kind() == HttpClientErrorKind::Cancelled)
                dependencies_.context.log->trace(
                    QStringLiteral("PREP remote cancelled after session request"));
        } catch (...) {
        }
        co_return;
    }
    // Classified before the session is ended, because the kind of failure decides whether the
    // display is told of the end as well as which message is shown.
    const RemoteStartFailure failure = RemoteStartFailure::of(error);
    if (failure.isNetworkFailure())
        dependencies_.context.log->trace(
            QStringLiteral("PREP remote failed type=network status=%1 elapsedMs=%2")
                .arg(failure.status ? QString::number(*failure.status) : QStringLiteral("null"))
                .arg(elapsedMsSince(started)));
    else
        dependencies_.context.log->trace(
            QStringLiteral("PREP remote failed type=processing error=%1 elapsedMs=%2")
                .arg(describeException(error))
                .arg(elapsedMsSince(started)));
    logger_.warning(QStringLiteral("Remote gallery preparation failed"), describeException(error));

    const Lifetime::Guard start = lifetime_.guard();
    // Awaited before a message appears, so that the user can start again from the page without
    // running into the failed session.
    QCoro::Task<> ending =
        dependencies_.endSession(SessionEnder::EndOutgoing{.notifyDisplay = failure.notifiesDisplay()});
    co_await std::move(ending);
    // The wait may outlast this object or the page; the first is needed for the members used
    // below, the second for showing a message.
    if (!start.alive() || !page->isMounted())
        co_return;

    using Kind = RemoteStartFailure::Kind;
    switch (failure.kind) {
    // The message is shown at once and pairing follows after a delay in a task of its own, so this
    // coroutine does not wait for it.
    case Kind::NotPaired: {
        page->showErrorMessage(currentTexts().show().targetNotPaired(name));
        QCoro::Task<> pairing = pairAgainLater(tappedDevice);
        runGuarded(std::move(pairing), logger_, QStringLiteral("Failed to pair again"));
        break;
    }
    case Kind::Busy:
        page->showErrorMessage(currentTexts().show().targetBusy(name));
        break;
    case Kind::NoPermission:
        page->showErrorMessage(currentTexts().show().targetNoPermission(name));
        break;
    case Kind::Unreachable: {
        // Held locally so that the registry outlives the recheck.
        const std::shared_ptr<NearbyDevicesNotifier> registry = dependencies_.registry.get();
        QCoro::Task<bool> rechecking = registry->recheckDevice(tappedDevice);
        // The recheck tells two cases apart: a device that answers now is there and the start
        // itself failed, while one that stays silent is reported as offline.
        const bool answered = co_await std::move(rechecking);
        // No guard is needed here, as the rest uses the page, the name and the texts but no member
        // of this object.
        if (!page->isMounted())
            co_return;
        page->showErrorMessage(answered ? currentTexts().show().startFailed(name)
                                        : currentTexts().show().deviceOffline(name));
        break;
    }
    case Kind::HttpFailure:
    case Kind::Processing:
        page->showErrorMessage(currentTexts().show().startFailed(name));
        break;
    }
}

// The bytes are dropped: what counts is that the work is under way when the display asks. The edge
// is passed by value, so a later change of the shared edge does not affect it.
QCoro::Task<> OutgoingSessionStart::makeRenditionAhead(GalleryItem item, int edge) {
    QCoro::Task<std::optional<QByteArray>> making =
        dependencies_.renditions->renditionFor(std::move(item), GalleryAssetVariant::Display, edge);
    co_await std::move(making);
}

// Makes the first picture at the edge the display gave and traces how long it took and where it
// came from. A failure ends in the trace and leaves the running session alone.
QCoro::Task<> OutgoingSessionStart::prepareFirstRendition(GalleryItem item, QString sessionId) {
    const std::chrono::milliseconds started = dependencies_.context.clock->monotonicNow();
    const Lifetime::Guard start = lifetime_.guard();
    // Stays "unknown" if the callback below is not called. The callback writes to this local by
    // reference, which works because the coroutine's frame is kept while it waits.
    QString source = QStringLiteral("unknown");
    try {
        QCoro::Task<std::optional<QByteArray>> making = dependencies_.renditions->renditionFor(
            item, GalleryAssetVariant::Display, *dependencies_.context.displayEdge,
            [&source](const QString& from) { source = from; });
        const std::optional<QByteArray> bytes = co_await std::move(making);
        if (!start.alive())
            co_return;
        // A rendition that yields no bytes is traced as 0 and not as a failure.
        dependencies_.context.log->trace(
            QStringLiteral("PREP first rendition completed session=%1 bytes=%2 source=%3 elapsedMs=%4")
                .arg(sessionId)
                .arg(bytes ? bytes->size() : 0)
                .arg(source)
                .arg(elapsedMsSince(started)));
    } catch (...) {
        // The log is reached through a member, so an exception that arrives after this object is
        // gone is swallowed.
        if (start.alive())
            dependencies_.context.log->trace(QStringLiteral("PREP first rendition failed session=%1 error=%2")
                                                 .arg(sessionId, describeCurrentException()));
    }
}

// Compares without regard to case, so "AB12" finds a favourite stored as "ab12". The result is a
// copy, which stays valid when the list of favourites changes during a later wait.
std::optional<FavoriteDevice> OutgoingSessionStart::favoriteForFingerprint(const QString& fingerprint) const {
    const std::shared_ptr<FavoriteDevicesNotifier> favorites = dependencies_.favorites.get();
    for (const FavoriteDevice& favorite : favorites->state()) {
        if (favorite.fingerprint.compare(fingerprint, Qt::CaseInsensitive) == 0)
            return favorite;
    }
    return std::nullopt;
}

// The guard is taken before the sleep, since the service is fetched through a member afterwards.
// If this object goes away during the delay, no pairing starts.
QCoro::Task<> OutgoingSessionStart::pairAgainLater(Device device) {
    const Lifetime::Guard start = lifetime_.guard();
    QCoro::Task<> waiting = dependencies_.context.clock->sleep(pairAgainDelay);
    co_await std::move(waiting);
    if (!start.alive())
        co_return;
    const std::shared_ptr<PairingService> pairing = dependencies_.pairing.get();
    QCoro::Task<> pairingAgain = pairing->pair(device, true);
    co_await std::move(pairingAgain);
}

// The start time must come from the same clock's monotonicNow(); a wall-clock time would give a
// meaningless difference.
qint64 OutgoingSessionStart::elapsedMsSince(std::chrono::milliseconds started) const {
    return (dependencies_.context.clock->monotonicNow() - started).count();
}
