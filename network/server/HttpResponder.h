#pragma once

#include "network/server/ServerResponse.h"

#include <QPointer>
#include <cstdint>

class HttpConnection;

// The way back to the peer of one request. The server keeps one for every request it hands to a route
// and sends the handler's answer through it when the handler's task completes, which may be long after
// the request came (the pairing route waits for the user). When the peer has gone meanwhile, or the
// request was answered already, send() does nothing.
class HttpResponder {
public:
    HttpResponder() = default;
    HttpResponder(HttpConnection* connection, std::uint64_t exchange);

    // Whether an answer would still reach the peer.
    bool isOpen() const;
    void send(const ServerResponse& response) const;

private:
    QPointer<HttpConnection> connection_;
    std::uint64_t exchange_ = 0;
};
