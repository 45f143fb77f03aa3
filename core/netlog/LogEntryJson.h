#pragma once

#include "core/json/Json.h"
#include "core/netlog/LogEntry.h"

// The map form of a log line: {"timestamp": "<ISO local time>", "log": "<text>"}.
Json logEntryToJson(const LogEntry& entry);
LogEntry logEntryFromJson(const Json& json);
