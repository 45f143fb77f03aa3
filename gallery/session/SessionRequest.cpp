#include "gallery/session/SessionRequest.h"

Json SessionRequest::toJson() const {
    Json items = Json::array();
    for (const SessionItemRef& ref : initialItems)
        items.push_back(ref.toJson());
    Json json = Json::object();
    json["sessionId"] = toJsonString(sessionId);
    json["pairId"] = toJsonString(pairId);
    json["token"] = toJsonString(token);
    json["sourcePort"] = sourcePort;
    json["sourceFingerprint"] = toJsonString(sourceFingerprint);
    json["sourceAlias"] = toJsonString(sourceAlias);
    json["sourceDeviceType"] = toJsonString(sourceDeviceType);
    json["itemCount"] = itemCount;
    json["supportsShuffle"] = supportsShuffle;
    json["initialPresentation"] = initialPresentation.toJson();
    json["initialItems"] = std::move(items);
    return json;
}
