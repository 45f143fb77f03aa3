/*
 * Searches in received order; an absent header and an empty one look alike.
 */
#include "network/tls/HttpResponse.h"

QByteArray HttpResponse::header(QByteArrayView name) const {
    for (const auto& [headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}
