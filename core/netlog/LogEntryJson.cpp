/*
 * Writes a network log entry as a JSON object with two texts and reads it back.
 */
#include "core/netlog/LogEntryJson.h"

Json logEntryToJson(const LogEntry& entry) {
    Json json = Json::object();
    json["timestamp"] = toJsonString(entry.timestamp.toIsoText());
    json["log"] = toJsonString(entry.log);
    return json;
}

LogEntry logEntryFromJson(const Json& json) {
    const QString timestampText = requireString(json, "timestamp");
    const std::optional<MicrosTimestamp> timestamp = MicrosTimestamp::parse(timestampText);
    // A timestamp that cannot be parsed rejects the whole entry; no substitute time is put in.
    if (!timestamp)
        throw JsonFormatError("\"timestamp\" is not a date and time");
    return LogEntry{*timestamp, requireString(json, "log")};
}
