#pragma once

#include "core/json/Json.h"
#include "network/server/JsonResponse.h"
#include "network/server/ReadBodyLimited.h"
#include "network/server/ServerRequest.h"
#include "network/server/ServerResponse.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>

// The record of a request body, or the 400 "Request body malformed" that refuses it.
template <class Dto> std::variant<Dto, ServerResponse> decodeRouteBody(const QString& text) {
    try {
        return Dto::fromJson(parseJson(text.toUtf8()));
    } catch (const JsonFormatError&) {
        return jsonResponse(400, QStringLiteral("Request body malformed"));
    }
}

// The record a device route reads from its request body, or the answer that refuses the body: 413
// "Request body too large" beyond 65,536 bytes, 400 "Request body malformed" when it is no JSON object
// or not UTF-8, not a JSON object or not the record (a body cut short answers nobody).
template <class Dto> QCoro::Task<std::variant<Dto, ServerResponse>> readRouteBody(ServerRequest request) {
    using Result = std::variant<Dto, ServerResponse>;
    std::optional<QString> text;
    try {
        QCoro::Task<std::optional<QString>> reading = readBodyLimited(request);
        text = co_await std::move(reading);
    } catch (const RequestBodyError&) {
        co_return Result(jsonResponse(400, QStringLiteral("Request body malformed")));
    }
    if (!text)
        co_return Result(jsonResponse(413, QStringLiteral("Request body too large")));
    co_return decodeRouteBody<Dto>(*text);
}

// Whether the client's TLS certificate is the one whose fingerprint the request claims (in any letter
// case). A request without a client certificate proves nothing.
inline bool presentsFingerprint(const ServerRequest& request, const QString& claimed) {
    return request.clientFingerprint && request.clientFingerprint->compare(claimed, Qt::CaseInsensitive) == 0;
}
