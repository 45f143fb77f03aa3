#pragma once

#include "gallery/session/IncomingGallerySession.h"
#include "network/tls/EndpointFingerprintCache.h"
#include "network/tls/HttpRequest.h"

#include <QString>
#include <QUrlQuery>
#include <memory>

// A GET of the display to its session's source, at "/gallery/session/<sessionId>" and `rest`: pinned to
// the source's certificate (expected anew for its endpoint), with the session's bearer token, cancelled
// with the session.
HttpRequest sourceSessionRequest(EndpointFingerprintCache& fingerprints,
                                 const IncomingGallerySession& session, const QString& rest,
                                 const QUrlQuery& query, std::shared_ptr<HttpCancellation> cancellation);
