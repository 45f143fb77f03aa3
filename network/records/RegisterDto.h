#pragma once

#include "core/json/Json.h"
#include "core/platform/DeviceType.h"

#include <QString>
#include <optional>

// A device's self-description on the device routes: the body of info replies, of hello requests and
// replies, and the "info" of a pairing request.
struct RegisterDto {
    QString alias;
    std::optional<QString> deviceModel;
    std::optional<DeviceType> deviceType;
    QString fingerprint;
    std::optional<int> port;
    QString version;

    bool operator==(const RegisterDto&) const = default;

    // All six keys in the order alias, deviceModel, deviceType, fingerprint, port, version; absent as null.
    Json toJson() const;
    // "alias", "fingerprint" and "version" must be strings; any other kind text reads as unknown. The
    // alias is kept as one line of at most 100 characters (singleLinePeerAlias).
    // Throws JsonFormatError when the record cannot be read.
    static RegisterDto fromJson(const Json& json);

    QString toString() const;
};

size_t qHash(const RegisterDto& dto, size_t seed = 0) noexcept;
