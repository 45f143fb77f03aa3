#pragma once

#include "core/identity/StoredSecurityContext.h"

#include <QString>
#include <optional>

// What is wrong with a stored identity, or nothing when it is sound: the certificate decodes, the
// fingerprint is the certificate's, and the private key is a working RSA key that belongs to the
// certificate. The answer never quotes key material.
std::optional<QString> findSecurityContextProblem(const StoredSecurityContext& context);
