#pragma once

#include "network/server/ServerRequest.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

// The body could not be read: the connection failed before its end, or its bytes are not UTF-8.
class RequestBodyError : public std::runtime_error {
public:
    explicit RequestBodyError(const std::string& message)
        : std::runtime_error(message) {}
};

// The request body as text, or none when it is larger than 65,536 bytes: at once when the request
// declares such a length, else as soon as that much has streamed in. Throws RequestBodyError.
QCoro::Task<std::optional<QString>> readBodyLimited(ServerRequest request);

// The IP address of the request's peer, in text form.
inline QString remoteAddressOf(const ServerRequest& request) {
    return request.remoteAddress;
}
