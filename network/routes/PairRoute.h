#pragma once

#include "core/state/Lazy.h"
#include "network/favorites/FavoriteDevice.h"
#include "network/records/PairDto.h"
#include "network/routes/PairingCooldown.h"
#include "network/routes/RouteIdentity.h"
#include "network/server/ServerRequest.h"
#include "network/server/ServerResponse.h"

#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AppWindowActions;
class Clock;
class DeviceNetworkUi;
class FavoriteDevicesNotifier;
class NearbyDevicesNotifier;
class PairingIdGenerator;
class ServerContext;
class ServerService;
class SettingsNotifier;
struct DeviceInfo;

// POST "/vorelt/remote/pair": another device asks to become a favourite of this one. The request waits,
// at most 300 s, for the user's answer on the pairing request page; at most one request waits at a time.
// Approved, the requester gets this device's record and the id under which this device now stores it.
//
// The requester must present the certificate whose fingerprint its record claims: the candidate, the
// block-unpaired gate and the stored favourite all rest on that fingerprint. The wait ends early when
// the server stops or the requester's connection closes, which frees the slot for the next request; an
// answer after the wait has ended reaches nobody. A request that ends without an approval holds its
// address back for the cool-down (429), however the request ended but by the server's stop.
class PairRoute {
public:
    static constexpr std::chrono::milliseconds answerTimeout{300'000};

    struct Dependencies {
        // This computer's kind and model, in the approved answer.
        std::shared_ptr<const DeviceInfo> device;
        // Whether this device may be found; it reaches this server.
        Lazy<NearbyDevicesNotifier> registry;
        // The requester's favourite, if any, whose pairing and user choices the candidate keeps.
        std::shared_ptr<FavoriteDevicesNotifier> favorites;
        // The block-unpaired setting.
        std::shared_ptr<SettingsNotifier> settings;
        // The id this device stores the requester under.
        std::shared_ptr<PairingIdGenerator> pairingIds;
        // The pairing request page; the user interface is made after the device network.
        Lazy<DeviceNetworkUi> ui;
        // The window comes forward so that the user sees the request.
        std::shared_ptr<AppWindowActions> window;
        // The time-out of the wait.
        std::shared_ptr<Clock> clock;
        // The server whose pending pairing the request is, held for the length of the wait.
        Lazy<ServerService> server;
    };

    PairRoute(const ServerContext& context, Dependencies dependencies);

    QCoro::Task<ServerResponse> answer(RouteIdentity identity, ServerRequest request) const;

    // The favourite this device stores the requester as, once the user approves: a new id, the
    // requester's record and address, its pair id, and what the user set for an existing favourite.
    static FavoriteDevice candidateFor(const PairDto& request, const QString& address, int ownPort,
                                       QString newId, const std::optional<FavoriteDevice>& existing);

private:
    const ServerContext& context_;
    Dependencies dependencies_;
    // Held by the answers too, which may outlast the route.
    std::shared_ptr<PairingCooldown> cooldown_;
};
