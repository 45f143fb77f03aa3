#pragma once

#include "core/json/Json.h"
#include "network/server/HttpRequest.h"
#include "network/server/HttpResponse.h"
#include "network/server/JsonResponse.h"
#include "network/server/ReadBodyLimited.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>

// The record a device route reads from its request body, or the answer that refuses the body: 413
// "Request body too large" beyond 65,536 bytes, 400 "Request body malformed" when it is no JSON object
// or not the record. A body that is not UTF-8 throws (the server answers 500).
template <class Dto> QCoro::Task<std::variant<Dto, HttpResponse>> readRouteBody(HttpRequest request) {
    const std::optional<QString> text = co_await readBodyLimited(request);
    if (!text)
        co_return jsonResponse(413, QStringLiteral("Request body too large"));
    try {
        co_return Dto::fromJson(parseJson(text->toUtf8()));
    } catch (const JsonFormatError&) {
        co_return jsonResponse(400, QStringLiteral("Request body malformed"));
    }
}

// Whether the client's TLS certificate is the one whose fingerprint the request claims (in any letter
// case). A request without a client certificate proves nothing.
inline bool presentsFingerprint(const HttpRequest& request, const QString& claimed) {
    return request.clientFingerprint && request.clientFingerprint->compare(claimed, Qt::CaseInsensitive) == 0;
}
