#pragma once

#include "core/json/Json.h"

#include <QString>

// One item of a session as the display knows it: only its opaque id.
struct SessionItemRef {
    QString id;

    bool operator==(const SessionItemRef&) const = default;

    // {"id": id}
    Json toJson() const;
    // Throws JsonFormatError when "id" is missing or not text.
    static SessionItemRef fromJson(const Json& object);
};
