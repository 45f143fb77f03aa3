/*
 * Composes the message from the status before the reply is moved into the member, as bases are
 * initialised first.
 */
#include "network/clients/HttpStatusError.h"

#include <string>

HttpStatusError::HttpStatusError(HttpResponse response)
    : std::runtime_error("HTTP status " + std::to_string(response.status))
    , response_(std::move(response)) {}
