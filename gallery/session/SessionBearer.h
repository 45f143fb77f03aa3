#pragma once

#include "network/server/ServerRequest.h"

#include <QString>
#include <optional>

// The token of an "authorization" header that starts with exactly "Bearer " (capital B, one blank).
std::optional<QString> bearerTokenOf(const ServerRequest& request);

// Whether a presented token is the session's, compared in constant time so that the answer's timing
// tells nothing of the token. An absent token never matches.
bool sessionTokenMatches(const QString& sessionToken, const std::optional<QString>& presented);
