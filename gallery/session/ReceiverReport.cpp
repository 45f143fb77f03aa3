/*
 * Reads what a display says about its show out of JSON. A normal report yields a full
 * ReceiverReport, with the caller's held flags filling the gaps, while a refusal's body is only
 * parsed and handed on as raw JSON.
 */
#include "gallery/session/ReceiverReport.h"

namespace {

// The flag of a report: its boolean, or the held value when absent or null.
bool reportFlag(const Json& report, const char* key, bool held) {
    const auto found = report.find(key);
    // Only absent and null fall back to `held`; a value such as "true" or 1 throws instead of
    // being taken for a flag.
    if (found == report.end() || found->is_null())
        return held;
    if (!found->is_boolean())
        throw JsonFormatError(std::string("Expected a boolean for \"") + key + "\"");
    return found->get<bool>();
}

} // namespace

ReceiverReport ReceiverReport::fromJson(const Json& report, int itemCount, bool heldCanSourceControl,
                                        bool heldShuffleReady) {
    if (!report.is_object())
        throw JsonFormatError("Expected an object for the receiver state");
    // Without a "state" object the state's fields are looked up at the top level, beside the
    // flags.
    const Json* stateObject = &report;
    if (const auto found = report.find("state"); found != report.end() && !found->is_null()) {
        if (!found->is_object())
            throw JsonFormatError("Expected an object for \"state\"");
        stateObject = &*found;
    }
    ReceiverReport read;
    read.state = PresentationState::fromJson(*stateObject, itemCount);
    read.canSourceControl = reportFlag(report, "canSourceControl", heldCanSourceControl);
    read.shuffleReady = reportFlag(report, "shuffleReady", heldShuffleReady);
    return read;
}

std::optional<Json> ReceiverReport::refusalBody(const QByteArray& body) {
    try {
        Json parsed = parseJson(body);
        if (parsed.is_object())
            return parsed;
    } catch (const JsonFormatError&) {
    }
    // Text that does not parse and JSON that is no object end the same way, so the caller has a
    // single case for a refusal without a usable body.
    return std::nullopt;
}
