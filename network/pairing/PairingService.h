#pragma once

#include "core/state/ProviderContainer.h"
#include "core/state/StateNotifier.h"
#include "network/favorites/FavoriteDevice.h"
#include "network/pairing/PairingFailure.h"
#include "network/records/Device.h"
#include "network/records/PairDto.h"

#include <optional>
#include <qcoro/qcorotask.h>

class DeviceNetworkUi;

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
    explicit PairingService(ProviderContainer& container);

    QCoro::Task<> pair(Device device, bool confirm = true);

    // The favourite this device stores the peer as: a new id, the device's endpoint and record, and
    // what the user set for an existing favourite of that fingerprint.
    static FavoriteDevice candidateFor(const Device& device, QString newId,
                                       const std::optional<FavoriteDevice>& existing);

private:
    PairDto pairRequest(const QString& pairId) const;
    QCoro::Task<> handshake(Device device, FavoriteDevice candidate, PairDto request);
    QCoro::Task<> reportFailure(PairingFailure failure, Device device, QString name);

    ProviderContainer& container_;
};

inline const Provider<PairingService> pairingProvider{"pairingProvider", [](ProviderContainer& container) {
                                                          return std::make_shared<PairingService>(container);
                                                      }};
