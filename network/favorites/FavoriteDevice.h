#pragma once

#include "core/json/Json.h"
#include "core/platform/DeviceType.h"

#include <QString>
#include <optional>

// A device the user keeps. Paired when `pairId` is present: it is the peer's id for this device, while
// `id` is this side's id for the peer.
struct FavoriteDevice {
    QString id;
    QString fingerprint;
    QString ip;
    int port = 0;
    QString alias;
    std::optional<QString> editedAlias;
    DeviceType deviceType = DeviceType::Unknown;
    std::optional<QString> deviceModel;
    std::optional<QString> pairId;
    bool allowStartShow = true;
    bool allowControlShow = true;
    bool hideDevice = false;

    bool operator==(const FavoriteDevice&) const = default;

    bool isPaired() const { return pairId.has_value(); }
    // The name the user sees: the edited alias when there is one.
    QString displayName() const { return editedAlias.value_or(alias); }

    FavoriteDevice withId(QString newId) const;
    FavoriteDevice withEndpoint(QString newAlias, QString newIp, int newPort) const;
    FavoriteDevice withPairId(std::optional<QString> newPairId) const;
    FavoriteDevice withEditedAlias(std::optional<QString> newEditedAlias) const;
    FavoriteDevice withPermissions(bool startShow, bool controlShow) const;
    FavoriteDevice withHideDevice(bool hide) const;
    // The choices the user made for a device (edited alias, permissions, hidden) carried over from
    // the favourite it replaces, so that pairing again keeps them.
    FavoriteDevice withUserChoicesOf(const std::optional<FavoriteDevice>& existing) const;

    // The stored form: all twelve keys, absent values as null, in the order id, fingerprint, ip, port,
    // alias, deviceType, deviceModel, pairId, allowStartShow, allowControlShow, hideDevice, editedAlias.
    Json toJson() const;
    // Throws JsonFormatError when a required key is missing or a value has the wrong type; missing
    // booleans read as true, true and false.
    static FavoriteDevice fromJson(const Json& json);

    QString toString() const;
};

size_t qHash(const FavoriteDevice& favorite, size_t seed = 0) noexcept;
