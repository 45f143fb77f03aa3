/*
 * Converts a display's answer to a session request to and from JSON. Reading is lenient about
 * flags and the session id, which fall back to false and empty, but strict about the state and the
 * edge, where a wrong type throws.
 */
#include "gallery/session/SessionAccept.h"

#include "core/json/SaturatingNumber.h"
#include "gallery/rendition/DisplayEdge.h"

#include <algorithm>
#include <limits>

namespace {

// The string "true" and the number 1 both read as false, without an error.
bool literallyTrue(const Json& reply, const char* key) {
    const auto found = reply.find(key);
    return found != reply.end() && found->is_boolean() && found->get<bool>();
}

// Treats null like an absent key. The pointer refers into `reply`, which must outlive it.
const Json* presentMember(const Json& reply, const char* key) {
    const auto found = reply.find(key);
    return found == reply.end() || found->is_null() ? nullptr : &*found;
}

int acceptedEdge(const Json& reply) {
    const Json* edge = presentMember(reply, "displayEdge");
    if (!edge)
        return SessionAccept::defaultDisplayEdge;
    const std::optional<std::int64_t> value = jsonToInt64(*edge);
    if (!value)
        throw JsonFormatError("Expected a number for \"displayEdge\"");
    // Clamped before the cast, which could otherwise wrap: 5000000000 becomes 2147483647 and is
    // then snapped like any other edge.
    return snapDisplayEdge(static_cast<int>(
        std::clamp<std::int64_t>(*value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

} // namespace

Json SessionAccept::toJson() const {
    Json json = Json::object();
    json["sessionId"] = toJsonString(sessionId);
    json["supportsShuffle"] = supportsShuffle;
    json["shuffleReady"] = shuffleReady;
    json["canSourceControl"] = canSourceControl;
    json["state"] = state.toJson();
    json["displayEdge"] = displayEdge;
    return json;
}

SessionAccept SessionAccept::fromJson(const Json& reply, int itemCount) {
    // An empty object takes the normal path, so the defaults are kept in one place.
    if (reply.is_null())
        return fromJson(Json::object(), itemCount);
    if (!reply.is_object())
        throw JsonFormatError("Expected an object for the session accept");
    SessionAccept accept;
    if (const Json* id = presentMember(reply, "sessionId"); id && id->is_string())
        accept.sessionId = fromJsonString(id->get<std::string>());
    accept.supportsShuffle = literallyTrue(reply, "supportsShuffle");
    accept.shuffleReady = literallyTrue(reply, "shuffleReady");
    accept.canSourceControl = literallyTrue(reply, "canSourceControl");
    const Json* state = presentMember(reply, "state");
    if (state && !state->is_object())
        throw JsonFormatError("Expected an object for \"state\"");
    // The empty object stands in for a missing state, and `itemCount` is what the state is read
    // against.
    accept.state = PresentationState::fromJson(state ? *state : Json::object(), itemCount);
    accept.displayEdge = acceptedEdge(reply);
    return accept;
}
