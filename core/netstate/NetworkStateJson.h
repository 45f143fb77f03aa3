#pragma once

#include "core/json/Json.h"
#include "core/netstate/NetworkState.h"

// The map form: {"localIps": [<address texts>], "initialized": <bool>}.
Json networkStateToJson(const NetworkState& state);
NetworkState networkStateFromJson(const Json& json);
