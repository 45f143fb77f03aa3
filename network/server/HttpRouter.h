#pragma once

#include "network/server/ServerRequest.h"
#include "network/server/ServerResponse.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// A route handler: a coroutine that answers one request, now or after awaiting whatever it needs.
// What it throws is answered 500 "Internal Server Error" by the server.
using RouteHandler = std::function<QCoro::Task<ServerResponse>(ServerRequest)>;

// Maps a method and a path to a handler. A pattern segment ":name" matches any one segment and hands it
// to the handler as request.pathParameters["name"]; every other segment must be equal.
//
//   HttpRouter router;
//   router.get("/vorelt/remote/info", [this](ServerRequest request) { return info(std::move(request)); });
//   router.del("/vorelt/remote/gallery/session/:sessionId", &endSession);
//
// Register a named coroutine (a member called from a plain lambda, as above, or a free function): a
// coroutine lambda must not capture, because its captures die with the lambda while it is suspended.
class HttpRouter {
public:
    struct Match {
        RouteHandler handler;
        QHash<QString, QString> parameters;
    };

    void add(QByteArray method, const QString& pattern, RouteHandler handler);
    void get(const QString& pattern, RouteHandler handler) { add("GET", pattern, std::move(handler)); }
    void post(const QString& pattern, RouteHandler handler) { add("POST", pattern, std::move(handler)); }
    void put(const QString& pattern, RouteHandler handler) { add("PUT", pattern, std::move(handler)); }
    void del(const QString& pattern, RouteHandler handler) { add("DELETE", pattern, std::move(handler)); }

    // The first route, in registration order, whose method and pattern match. `rawPath` is the path as
    // it came, split at "/" before each segment's percent-encoding is decoded.
    std::optional<Match> match(QByteArrayView method, const QByteArray& rawPath) const;

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        RouteHandler handler;
    };

    std::vector<Route> routes_;
};
