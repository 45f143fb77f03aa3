/*
 * Builds answers as plain values: the factories start with no extra headers, and withHeader()
 * appends to a copy, so the original is unchanged and a repeated name adds another entry.
 */
#include "network/server/HttpResponse.h"

HttpResponse HttpResponse::plainText(int status, const QString& text) {
    return HttpResponse{status, "text/plain; charset=utf-8", text.toUtf8(), {}};
}

HttpResponse HttpResponse::bytes(int status, QByteArray contentType, QByteArray body) {
    return HttpResponse{status, std::move(contentType), std::move(body), {}};
}

HttpResponse HttpResponse::withHeader(QByteArray name, QByteArray value) const {
    HttpResponse copy = *this;
    copy.headers.append({std::move(name), std::move(value)});
    return copy;
}
