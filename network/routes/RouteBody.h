#pragma once

#include "core/json/Json.h"
#include "network/server/ServerRequest.h"
#include "network/server/ServerResponse.h"
#include "network/server/JsonResponse.h"
#include "network/server/ReadBodyLimited.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>

// The record a device route reads from its request body, or the answer that refuses the body: 413
// "Request body too large" beyond 65,536 bytes, 400 "Request body malformed" when it is no JSON object
// or not the record. A body that is not UTF-8 throws (the server answers 500).
template <class Dto> QCoro::Task<std::variant<Dto, ServerResponse>> readRouteBody(ServerRequest request) {
    using Result = std::variant<Dto, ServerResponse>;
    const std::optional<QString> text = co_await readBodyLimited(request);
    if (!text)
        co_return Result(jsonResponse(413, QStringLiteral("Request body too large")));
    std::optional<Dto> dto;
    try {
        dto = Dto::fromJson(parseJson(text->toUtf8()));
    } catch (const JsonFormatError&) {
        dto.reset();
    }
    if (!dto)
        co_return Result(jsonResponse(400, QStringLiteral("Request body malformed")));
    co_return Result(std::move(*dto));
}

// Whether the client's TLS certificate is the one whose fingerprint the request claims (in any letter
// case). A request without a client certificate proves nothing.
inline bool presentsFingerprint(const ServerRequest& request, const QString& claimed) {
    return request.clientFingerprint && request.clientFingerprint->compare(claimed, Qt::CaseInsensitive) == 0;
}
