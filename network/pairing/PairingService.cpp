/*
 * Takes one pairing from the question to the stored favourite. pair() asks the user when `confirm`
 * is set and the navigator is mounted, builds the candidate and the request around one new id,
 * sets the state to true and awaits handshake(), which sends the request, checks the answer and
 * stores the favourite. An exception on that path becomes a PairingFailure, which reportFailure()
 * turns into an outcome to show. The service may be destroyed during a wait, so the code after one
 * relies on locals, parameters taken by value or a tested QPointer.
 */
#include "network/pairing/PairingService.h"

#include "core/settings/SettingsNotifier.h"
#include "i18n/CurrentTexts.h"
#include "network/clients/ApiClients.h"
#include "network/clients/ApiUrls.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/pairing/DeviceNetworkUi.h"
#include "network/pairing/PairingIdGenerator.h"
#include "network/pairing/PairingResponseError.h"
#include "network/records/OwnDeviceNotifier.h"
#include "network/records/PortText.h"
#include "network/records/ProtocolVersion.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/tls/EndpointFingerprintCache.h"

#include <QPointer>
#include <algorithm>

PairingService::PairingService(Dependencies dependencies)
    : StateNotifier(false)
    , dependencies_(std::move(dependencies)) {}

// The alias comes from the existing favourite if there is one, while address, port, type and model
// come from the device as just seen, so a peer that moved to another address is stored with the
// new one.
FavoriteDevice PairingService::candidateFor(const Device& device, QString newId,
                                            const std::optional<FavoriteDevice>& existing) {
    FavoriteDevice candidate;
    candidate.id = std::move(newId);
    candidate.fingerprint = device.fingerprint;
    candidate.ip = device.ip;
    candidate.port = device.port;
    candidate.alias = existing ? existing->alias : device.alias;
    candidate.deviceType = device.deviceType;
    candidate.deviceModel = device.deviceModel;
    return candidate.withUserChoicesOf(existing);
}

// pair() passes the candidate's new id as `pairId`, so the id the peer receives is the one this
// device stores the peer under.
PairDto PairingService::pairRequest(const QString& pairId) const {
    const Device own = dependencies_.ownDevice->state();
    // While this device's server is stopped its own record has no port; the configured one is where
    // it will listen, and the only one the peer can store usefully.
    const int port = isValidPort(own.port) ? own.port : dependencies_.settings->state().port;
    return PairDto{
        RegisterDto{own.alias, own.deviceModel, own.deviceType, own.fingerprint, port, protocolVersion()},
        pairId};
}

// Returns a copy, so the result stays valid when the list changes during a later wait.
std::optional<FavoriteDevice> PairingService::storedFavorite(const Device& device) const {
    const FavoriteList& favorites = dependencies_.favorites->state();
    const auto found = std::find_if(favorites.cbegin(), favorites.cend(), [&device](const FavoriteDevice& f) {
        return f.fingerprint == device.fingerprint;
    });
    return found == favorites.cend() ? std::nullopt : std::optional<FavoriteDevice>(*found);
}

QCoro::Task<> PairingService::pair(Device device, bool confirm) {
    if (state())
        co_return;
    // Becomes null when the service is destroyed, which can happen during each co_await below.
    QPointer<PairingService> self(this);
    const std::shared_ptr<DeviceNetworkUi> ui = dependencies_.ui.get();
    const std::optional<FavoriteDevice> known = storedFavorite(device);
    if (confirm && ui->isNavigatorMounted()) {
        // A device the user renamed is asked about by the name the user gave it.
        const QString title = currentTexts().pairing().question(known ? known->displayName() : device.alias);
        const bool confirmed = co_await ui->confirm(title);
        if (!confirmed || !self)
            co_return;
    }

    // Read again: the favourites may have changed while the question was open.
    const std::optional<FavoriteDevice> existing = storedFavorite(device);
    const FavoriteDevice candidate = candidateFor(device, dependencies_.pairingIds->next(), existing);
    const PairDto request = pairRequest(candidate.id);
    registerExpectedFingerprint(*dependencies_.fingerprints, device);
    setState(true);

    const QString name = candidate.displayName();
    // Kept outside the handler because C++ does not allow co_await inside a catch block, and
    // reporting a failure may have to wait.
    std::optional<PairingFailure> failure;
    try {
        show(*ui, PairingOutcome::Kind::Sent, name);
        co_await handshake(device, candidate, request);
    } catch (...) {
        failure = PairingFailure::of(std::current_exception());
    }
    // reportFailure() reads members, so it must not start once the service is gone.
    if (!self)
        co_return;
    if (failure) {
        // The state has to return to false even when reporting throws; otherwise the test at the
        // top of pair() would turn away each later call.
        try {
            co_await reportFailure(*failure, device, name);
        } catch (...) {
            if (self)
                setState(false);
            throw;
        }
    }
    if (self)
        setState(false);
}

QCoro::Task<> PairingService::handshake(Device device, FavoriteDevice candidate, PairDto request) {
    const std::shared_ptr<ApiClients> clients = dependencies_.clients;
    const std::shared_ptr<FavoriteDevicesNotifier> favorites = dependencies_.favorites;
    const std::shared_ptr<DeviceNetworkUi> ui = dependencies_.ui.get();

    const HttpResponse reply = co_await clients->pairingClient->send(HttpRequest::postJson(
        apiUrlForDevice(ApiRoute::Pair, device), request.toJson(), PeerPin::expect(device.fingerprint)));
    if (reply.body.isEmpty())
        throw PairingResponseError("The pairing response was empty.");
    const PairDto answer = PairDto::fromJson(reply.json());
    // Both sides are lowered first, so "AB12" and "ab12" match. The test must stay ahead of the
    // dispatch, so that a mismatch leaves the favourites as they were.
    if (answer.info.fingerprint.toLower() != device.fingerprint.toLower())
        throw PairingResponseError("The pairing fingerprint did not match.");

    FavoriteAction store = UpsertFavoriteAction{candidate.withPairId(answer.pairId)};
    co_await favorites->dispatch(std::move(store));
    show(*ui, PairingOutcome::Kind::Paired, candidate.displayName());
}

QCoro::Task<> PairingService::reportFailure(PairingFailure failure, Device device, QString name) {
    const std::shared_ptr<DeviceNetworkUi> ui = dependencies_.ui.get();
    const std::shared_ptr<NearbyDevicesNotifier> registry = dependencies_.registry.get();
    // Nobody would see the result, so the recheck of an unreachable device is left out as well.
    if (!ui->isNavigatorMounted())
        co_return;
    switch (failure.kind) {
    case PairingFailure::Kind::Declined:
        show(*ui, PairingOutcome::Kind::Declined, name);
        break;
    case PairingFailure::Kind::Busy:
        show(*ui, PairingOutcome::Kind::Busy, name);
        break;
    case PairingFailure::Kind::WaitingForApproval:
        show(*ui, PairingOutcome::Kind::WaitingForApproval, name);
        break;
    case PairingFailure::Kind::Unreachable: {
        // The recheck decides between two outcomes for the same failed connection: a device that
        // answers gives NotPaired, a silent one Offline.
        const bool answers = co_await registry->recheckDevice(device);
        show(*ui, answers ? PairingOutcome::Kind::NotPaired : PairingOutcome::Kind::Offline, name);
        break;
    }
    case PairingFailure::Kind::HttpFailure:
        // The only outcome here that passes a status: 500 for a reply with that code, or -1 when
        // no reply came.
        show(*ui, PairingOutcome::Kind::HttpError, name, failure.status);
        break;
    case PairingFailure::Kind::InvalidResponse:
        show(*ui, PairingOutcome::Kind::InvalidResponse, name);
        break;
    }
}

void PairingService::show(DeviceNetworkUi& ui, PairingOutcome::Kind kind, const QString& name, int status) {
    // Tested on each call, since the navigator may have been unmounted during a wait.
    if (ui.isNavigatorMounted())
        ui.showPairingOutcome(PairingOutcome{kind, name, status});
}
