/*
 * Pairs a guarded connection pointer with an exchange number, so a late answer is checked against
 * both the object's lifetime and that exchange.
 */
#include "network/server/HttpResponder.h"

#include "network/server/HttpConnection.h"

HttpResponder::HttpResponder(HttpConnection* connection, std::uint64_t exchange)
    : connection_(connection)
    , exchange_(exchange) {}

bool HttpResponder::isOpen() const {
    return connection_ && connection_->isExchangeOpen(exchange_);
}

void HttpResponder::send(const ServerResponse& response) const {
    if (isOpen())
        connection_->respond(exchange_, response);
}
