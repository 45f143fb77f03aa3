/*
 * Builds a JSON answer from a value that stays null unless a message or, failing that, a body
 * replaces it.
 */
#include "network/server/JsonResponse.h"

ServerResponse jsonResponse(int status, const std::optional<QString>& message,
                            const std::optional<QString>& code, const std::optional<Json>& body) {
    Json value;
    // The code is looked at only inside this branch, so one given without a message has no effect.
    if (message) {
        value = Json::object();
        value["message"] = toJsonString(*message);
        if (code)
            value["code"] = toJsonString(*code);
    } else if (body) {
        value = *body;
    }
    return ServerResponse::bytes(status, "application/json", writeJson(value));
}

ServerResponse jsonRecordResponse(int status, const Json& body) {
    return jsonResponse(status, std::nullopt, std::nullopt, body);
}
