#pragma once

#include "core/json/Json.h"
#include "network/server/ServerResponse.h"

#include <QString>
#include <optional>

// The answer of every route: "content-type: application/json" and a UTF-8 JSON body. With a message the
// body is {"message": message} and, with a code as well, "code": code after it (a body argument is then
// ignored); otherwise the body is the given JSON value, or the literal null.
ServerResponse jsonResponse(int status, const std::optional<QString>& message = std::nullopt,
                            const std::optional<QString>& code = std::nullopt,
                            const std::optional<Json>& body = std::nullopt);

// The same for a record answer: jsonResponse(status, none, none, body).
ServerResponse jsonRecordResponse(int status, const Json& body);
