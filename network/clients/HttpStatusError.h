#pragma once

#include "network/tls/HttpResponse.h"

#include <stdexcept>

// A peer answered with a status outside 200 to 299; carries the whole reply.
class HttpStatusError : public std::runtime_error {
public:
    explicit HttpStatusError(HttpResponse response);

    int status() const { return response_.status; }
    const HttpResponse& response() const { return response_; }

private:
    HttpResponse response_;
};
