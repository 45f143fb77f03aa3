#pragma once

#include "core/state/Lazy.h"
#include "core/state/StateNotifier.h"
#include "network/favorites/FavoriteDevice.h"
#include "network/pairing/PairingFailure.h"
#include "network/pairing/PairingOutcome.h"
#include "network/records/Device.h"
#include "network/records/PairDto.h"

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class DeviceNetworkUi;
class EndpointFingerprintCache;
class FavoriteDevicesNotifier;
class NearbyDevicesNotifier;
class OwnDeviceNotifier;
class PairingIdGenerator;
class SettingsNotifier;
struct ApiClients;

// Pairs this device with another installation: asks the user, sends the pairing request, checks that
// the answer comes from the certificate the device is known by, and stores it as a paired favourite.
// The state is true while a handshake runs; a second pair() meanwhile does nothing. Each outcome ends in
// one snack bar while the navigator is mounted.
//
// Ids: this device makes a new id a and sends it; the peer stores this device as {id b, pairId a} and
// answers b; this device stores the peer as {id a, pairId b}.
class PairingService : public StateNotifier<bool> {
    Q_OBJECT
public:
    struct Dependencies {
        // Asks the user first and tells how it went; the user interface is made after the device network.
        Lazy<DeviceNetworkUi> ui;
        // The peer's favourite, if any, and where the paired one is stored.
        std::shared_ptr<FavoriteDevicesNotifier> favorites;
        // The id this device stores the peer under.
        std::shared_ptr<PairingIdGenerator> pairingIds;
        // This computer's record, which the request carries.
        std::shared_ptr<OwnDeviceNotifier> ownDevice;
        // The port setting, sent while this device's server is stopped.
        std::shared_ptr<SettingsNotifier> settings;
        // Where the peer's fingerprint is registered as expected before the request.
        std::shared_ptr<EndpointFingerprintCache> fingerprints;
        // The pairing client, which waits long enough for the peer's user.
        std::shared_ptr<ApiClients> clients;
        // Probes a peer that could not be reached, and drops it when it does not answer; it reaches the
        // server.
        Lazy<NearbyDevicesNotifier> registry;
    };

    explicit PairingService(Dependencies dependencies);

    QCoro::Task<> pair(Device device, bool confirm = true);

    // The favourite this device stores the peer as: a new id, the device's endpoint and record, and
    // what the user set for an existing favourite of that fingerprint.
    static FavoriteDevice candidateFor(const Device& device, QString newId,
                                       const std::optional<FavoriteDevice>& existing);

private:
    PairDto pairRequest(const QString& pairId) const;
    // The favourite stored for the device, if it was paired before.
    std::optional<FavoriteDevice> storedFavorite(const Device& device) const;
    QCoro::Task<> handshake(Device device, FavoriteDevice candidate, PairDto request);
    QCoro::Task<> reportFailure(PairingFailure failure, Device device, QString name);
    // Shown only while the navigator is mounted.
    static void show(DeviceNetworkUi& ui, PairingOutcome::Kind kind, const QString& name, int status = -1);

    Dependencies dependencies_;
};
