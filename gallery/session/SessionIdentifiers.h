#pragma once

#include <QString>

// A new session id: a random version-4 UUID as 32 lower-case hexadecimal digits.
QString newSessionId();
// A new opaque item id, of the same form; it carries nothing of the photo.
QString newOpaqueId();
// A new bearer token: 32 bytes of the system's secure random source, URL-safe base64 without "=" (43
// characters). Never logged.
QString newSessionToken();
