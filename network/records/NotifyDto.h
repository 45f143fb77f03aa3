#pragma once

#include "core/json/Json.h"

#include <QString>
#include <cstdint>
#include <optional>

// The body of the notify route: a note from a paired device. This program answers it but never sends it.
struct NotifyDto {
    QString pairId;
    std::int64_t code = 0;
    std::optional<QString> text;

    bool operator==(const NotifyDto&) const = default;

    // {"pairId", "code", "text"}; "text" is always written, null when absent.
    Json toJson() const;
    // "pairId" (string) and "code" (integer) are required; throws JsonFormatError otherwise.
    static NotifyDto fromJson(const Json& json);

    QString toString() const;
};

size_t qHash(const NotifyDto& dto, size_t seed = 0) noexcept;
