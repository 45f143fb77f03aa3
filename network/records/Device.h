#pragma once

#include "core/platform/DeviceType.h"
#include "network/records/RegisterDto.h"

#include <QString>
#include <optional>

// A peer as the registry, pairing and the session controller know it. Held in memory only.
struct Device {
    QString ip;
    int port = 0;
    QString fingerprint;
    QString alias;
    std::optional<QString> deviceModel;
    DeviceType deviceType = DeviceType::Unknown;

    bool operator==(const Device&) const = default;

    Device withEndpoint(QString newIp, int newPort) const;
    Device withAlias(QString newAlias) const;

    // The sender of `dto` at `address`: the dto's port when it lies in 1..65535, else `fallbackPort`;
    // an absent kind is unknown.
    static Device fromRegisterDto(const RegisterDto& dto, const QString& address, int fallbackPort);

    QString toString() const;
};

size_t qHash(const Device& device, size_t seed = 0) noexcept;
