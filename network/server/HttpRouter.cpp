/*
 * Stores patterns as segment lists and compares them with a request path one segment at a time, so
 * a lookup is a linear scan over the routes.
 */
#include "network/server/HttpRouter.h"

void HttpRouter::add(QByteArray method, const QString& pattern, RouteHandler handler) {
    routes_.push_back(Route{std::move(method), pattern.split(QLatin1Char('/')), std::move(handler)});
}

std::optional<HttpRouter::Match> HttpRouter::match(QByteArrayView method, const QByteArray& rawPath) const {
    QStringList segments;
    // An encoded slash stays inside its segment: "/a%2Fb" becomes "" and "a/b", two segments and
    // not three.
    for (const QByteArray& segment : rawPath.split('/'))
        segments.append(QString::fromUtf8(QByteArray::fromPercentEncoding(segment)));
    for (const Route& route : routes_) {
        if (route.method != method || route.segments.size() != segments.size())
            continue;
        QHash<QString, QString> parameters;
        bool matches = true;
        for (qsizetype index = 0; index < segments.size() && matches; ++index) {
            const QString& expected = route.segments[index];
            // A lone ":" has no name to store a value under, so it is compared literally.
            if (expected.size() > 1 && expected.startsWith(QLatin1Char(':')))
                parameters.insert(expected.mid(1), segments[index]);
            else
                matches = expected == segments[index];
        }
        if (matches)
            return Match{route.handler, std::move(parameters)};
    }
    return std::nullopt;
}
