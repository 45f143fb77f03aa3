/*
 * Builds the request without sending it. The path is joined as it stands, so a non-empty rest must
 * bring its own leading slash: session "abc" and rest "/items" give "/gallery/session/abc/items".
 * The caller keeps a share of the cancellation to stop it later.
 */
#include "gallery/session/SourceSessionRequest.h"

#include "network/clients/ApiUrls.h"

HttpRequest sourceSessionRequest(EndpointFingerprintCache& fingerprints,
                                 const IncomingGallerySession& session, const QString& rest,
                                 const QUrlQuery& query, std::shared_ptr<HttpCancellation> cancellation) {
    QUrl url = sessionApiUrl(fingerprints, session.source,
                             QStringLiteral("/gallery/session/") + session.sessionId + rest);
    if (!query.isEmpty())
        url.setQuery(query);
    return HttpRequest::get(std::move(url), PeerPin::expect(session.source.fingerprint))
        .withHeader("authorization", QByteArrayLiteral("Bearer ") + session.token.toUtf8())
        .withCancellation(std::move(cancellation));
}
