#pragma once

#include "core/json/Json.h"
#include "network/records/RegisterDto.h"

// The body of a pairing request and of its accepting reply. In a request "pairId" is the id under which
// the requester stores the responder; in the reply the id under which the responder stores the requester.
struct PairDto {
    RegisterDto info;
    QString pairId;

    bool operator==(const PairDto&) const = default;

    // {"info", "pairId"}.
    Json toJson() const;
    // Both keys are required; throws JsonFormatError otherwise.
    static PairDto fromJson(const Json& json);

    QString toString() const;
};

size_t qHash(const PairDto& dto, size_t seed = 0) noexcept;
