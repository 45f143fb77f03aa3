#include "gallery/session/SessionAccept.h"

#include "core/json/SaturatingNumber.h"
#include "gallery/session/DisplayEdge.h"

#include <algorithm>
#include <limits>

namespace {

bool acceptFlag(const Json& reply, const char* key) {
    const auto found = reply.find(key);
    return found != reply.end() && found->is_boolean() && found->get<bool>();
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
    if (!reply.is_object())
        throw JsonFormatError("Expected an object for the session accept");
    SessionAccept accept;
    if (const auto id = reply.find("sessionId"); id != reply.end() && id->is_string())
        accept.sessionId = fromJsonString(id->get<std::string>());
    accept.supportsShuffle = acceptFlag(reply, "supportsShuffle");
    accept.shuffleReady = acceptFlag(reply, "shuffleReady");
    accept.canSourceControl = acceptFlag(reply, "canSourceControl");
    const auto state = reply.find("state");
    accept.state = PresentationState::fromJson(
        state == reply.end() || state->is_null() ? Json::object() : *state, itemCount);
    const auto edge = reply.find("displayEdge");
    const std::optional<std::int64_t> asked = edge == reply.end() ? std::nullopt : jsonToInt64(*edge);
    accept.displayEdge = asked
                             ? snapDisplayEdge(static_cast<int>(std::clamp<std::int64_t>(
                                   *asked, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())))
                             : 1920;
    return accept;
}
