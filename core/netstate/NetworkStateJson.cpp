/*
 * Converts the network state to its JSON map and back. Reading checks the presence and type of
 * each field before using it and throws JsonFormatError at the first mismatch.
 */
#include "core/netstate/NetworkStateJson.h"

Json networkStateToJson(const NetworkState& state) {
    // Created as an array up front, so a state without addresses is still written as a list.
    Json addresses = Json::array();
    for (const QString& address : state.localIps)
        addresses.push_back(toJsonString(address));
    Json json = Json::object();
    json["localIps"] = std::move(addresses);
    json["initialized"] = state.initialized;
    return json;
}

NetworkState networkStateFromJson(const Json& json) {
    if (!json.is_object())
        throw JsonFormatError("expected an object");
    const auto addresses = json.find("localIps");
    if (addresses == json.end() || !addresses->is_array())
        throw JsonFormatError("missing or non-list \"localIps\"");
    const auto initialized = json.find("initialized");
    if (initialized == json.end() || !initialized->is_boolean())
        throw JsonFormatError("missing or non-boolean \"initialized\"");
    NetworkState state;
    for (const Json& address : *addresses) {
        // Checked entry by entry, since a list may mix types; the order is kept because it ranks
        // the addresses.
        if (!address.is_string())
            throw JsonFormatError("non-text entry in \"localIps\"");
        state.localIps.append(fromJsonString(address.get_ref<const std::string&>()));
    }
    state.initialized = initialized->get<bool>();
    return state;
}
