#pragma once

#include <QByteArray>
#include <QString>

// The device routes of the HTTPS device API.
enum class ApiRoute { Info, Hello, Pair, Notify, Show };

// "/vorelt/remote/info", "/vorelt/remote/hello", ...
QString apiRoutePath(ApiRoute route);
// The method the server answers the route on: GET for info, POST for the others.
QByteArray apiRouteMethod(ApiRoute route);
// "ApiRoute.<name>".
QString apiRouteText(ApiRoute route);
