#pragma once

#include <QString>

// A DNS-SD service that an introduction (or the registry) confirmed: where the peer answered and with
// which fingerprint, kept until the browser stops so that its loss can be reported.
struct ResolvedServiceRecord {
    QString host;
    int port = 0;
    QString fingerprint;

    bool operator==(const ResolvedServiceRecord&) const = default;
};
