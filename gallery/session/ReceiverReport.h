#pragma once

#include "core/json/Json.h"
#include "gallery/session/PresentationState.h"

#include <QByteArray>
#include <optional>

// What a display reports of its show to its source, in the answer to a command or a health check, in its
// own report, or in the body of a refusal.
struct ReceiverReport {
    PresentationState state;
    bool canSourceControl = false;
    bool shuffleReady = false;

    bool operator==(const ReceiverReport&) const = default;

    // The state is the report's "state" object, or the report itself when it has none (or null), read for
    // `itemCount` items; each flag is the held value when absent or null. Throws JsonFormatError for a
    // report or "state" that is not an object and for a value of the wrong type, reading nothing.
    static ReceiverReport fromJson(const Json& report, int itemCount, bool heldCanSourceControl,
                                   bool heldShuffleReady);
    // The body of a refusal when it is a JSON object (the display's error object, which carries its state).
    static std::optional<Json> refusalBody(const QByteArray& body);
};
