/*
 * Builds answers as plain values; both factories start without further headers.
 */
#include "network/server/ServerResponse.h"

ServerResponse ServerResponse::plainText(int status, const QString& text) {
    return ServerResponse{status, "text/plain; charset=utf-8", text.toUtf8(), {}};
}

ServerResponse ServerResponse::bytes(int status, QByteArray contentType, QByteArray body) {
    return ServerResponse{status, std::move(contentType), std::move(body), {}};
}

// Works on a copy, so the result must be used. A name already present is appended again, not
// replaced.
ServerResponse ServerResponse::withHeader(QByteArray name, QByteArray value) const {
    ServerResponse copy = *this;
    copy.headers.append({std::move(name), std::move(value)});
    return copy;
}
