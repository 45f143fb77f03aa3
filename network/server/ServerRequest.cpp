/*
 * Looks up headers and query parameters, keeping an absent one apart from an empty one.
 */
#include "network/server/ServerRequest.h"

std::optional<QByteArray> ServerRequest::header(QByteArrayView name) const {
    for (const auto& [field, value] : headers) {
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

std::optional<QString> ServerRequest::queryParameter(const QString& name) const {
    if (!query.hasQueryItem(name))
        return std::nullopt;
    // The check above is needed because queryItemValue gives an empty string for a missing name
    // too. A value sent as "a%20b" comes back as "a b".
    return query.queryItemValue(name, QUrl::FullyDecoded);
}
