#pragma once

#include "core/async/Clock.h"
#include "network/server/HttpRouter.h"
#include "network/server/HttpServerLimits.h"
#include "network/tls/TlsIdentity.h"

#include "network/server/AddressRefusalLog.h"
#include <QHostAddress>
#include <QObject>

#include <memory>
#include <vector>

class HttpConnection;
class TlsListener;

// Our HTTP/1.1 server over TLS. It presents `identity`, asks every client for its certificate (without
// requiring one) and hands each request to the router; a route answers whenever its coroutine returns:
//
//   auto router = std::make_shared<HttpRouter>();
//   router->get("/vorelt/remote/info", &answerInfo);      // QCoro::Task<ServerResponse>(ServerRequest)
//   router->post("/vorelt/remote/pair", [this](ServerRequest request) { return pair(std::move(request)); });
//   HttpServer server(router, clock);
//   server.listen(QHostAddress::AnyIPv4, 41287, identity);   // throws HttpServerError
//
//   QCoro::Task<ServerResponse> DeviceRoutes::pair(ServerRequest request) {
//       std::optional<QString> body = co_await readBodyLimited(request);
//       ...
//       const bool approved = co_await answerOfTheUser();   // other requests are served meanwhile
//       co_return jsonResponse(approved ? 200 : 403, ...);  // dropped if the client has left
//   }
//
// A request that matches no route gets 404 "Route not found"; a handler that throws gets 500
// "Internal Server Error" and the server serves on.
class HttpServer : public QObject {
    Q_OBJECT
public:
    HttpServer(std::shared_ptr<const HttpRouter> router, std::shared_ptr<Clock> clock,
               HttpServerLimits limits = {}, QObject* parent = nullptr);
    ~HttpServer() override;

    void listen(const QHostAddress& address, quint16 port, const TlsIdentity& identity);
    bool isListening() const;
    quint16 port() const;
    // Stops listening and drops every connection at once (answers still pending go nowhere).
    void close();

    int connectionCount() const { return static_cast<int>(connections_.size()); }
    // The bytes of answers that the connections hold and have not yet put on the wire.
    qint64 queuedAnswerBytes() const;

signals:
    void connectionCountChanged();

private:
    void acceptPending();
    // Whether the connection may be served; makes room for it when the server is full.
    bool admit(const HttpConnection& connection);

    std::shared_ptr<const HttpRouter> router_;
    std::shared_ptr<Clock> clock_;
    HttpServerLimits limits_;
    AddressRefusalLog refusals_;
    TlsListener* listener_;
    // In the order they were accepted.
    std::vector<HttpConnection*> connections_;
    std::unique_ptr<ClockTimer> heapReturnTimer_;
};
