/*
 * Derives a route's URL path and log text from one set of names, so the two cannot drift apart;
 * the HTTP method is chosen separately.
 */
#include "network/records/ApiRoute.h"

namespace {

const char* routeName(ApiRoute route) {
    switch (route) {
    case ApiRoute::Info:
        return "info";
    case ApiRoute::Hello:
        return "hello";
    case ApiRoute::Pair:
        return "pair";
    case ApiRoute::Notify:
        return "notify";
    case ApiRoute::Show:
        return "show";
    }
    // Reached only by a value outside the enumerators, which then reads as info.
    return "info";
}

} // namespace

QString apiRoutePath(ApiRoute route) {
    return QStringLiteral("/vorelt/remote/") + QString::fromLatin1(routeName(route));
}

QByteArray apiRouteMethod(ApiRoute route) {
    return route == ApiRoute::Info ? "GET" : "POST";
}

QString apiRouteText(ApiRoute route) {
    return QStringLiteral("ApiRoute.") + QString::fromLatin1(routeName(route));
}
