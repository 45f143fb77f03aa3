/*
 * Makes changed copies of a peer record and turns a peer's self-description into one. The address
 * is the caller's, since the description has no field for it.
 */
#include "network/records/Device.h"

#include "network/records/RecordHash.h"
#include "network/records/RecordText.h"

// The fingerprint and the other fields carry over, so the copy still names the same peer.
Device Device::withEndpoint(QString newIp, int newPort) const {
    Device copy = *this;
    copy.ip = std::move(newIp);
    copy.port = newPort;
    return copy;
}

Device Device::withAlias(QString newAlias) const {
    Device copy = *this;
    copy.alias = std::move(newAlias);
    return copy;
}

Device Device::fromRegisterDto(const RegisterDto& dto, const QString& address, int fallbackPort) {
    // An absent port, 0 and 70000 all give the fallback, while 1 and 65535 are still accepted.
    const bool portValid = dto.port && *dto.port >= 1 && *dto.port <= 65535;
    return Device{address,         portValid ? *dto.port : fallbackPort,        dto.fingerprint, dto.alias,
                  dto.deviceModel, dto.deviceType.value_or(DeviceType::Unknown)};
}

QString Device::toString() const {
    return recordtext::join("Device", {{"ip", ip},
                                       {"port", QString::number(port)},
                                       {"fingerprint", fingerprint},
                                       {"alias", alias},
                                       {"deviceModel", recordtext::value(deviceModel)},
                                       {"deviceType", deviceTypeText(deviceType)}});
}

// Mixes in the same fields that equality compares, so equal devices hash alike.
size_t qHash(const Device& device, size_t seed) noexcept {
    return qHashMulti(seed, device.ip, device.port, device.fingerprint, device.alias,
                      hashOptional(device.deviceModel), static_cast<int>(device.deviceType));
}
