/*
 * Wraps a pinned client so that a reply outside the success range surfaces as an exception and not
 * as a value. JSON requests go through the same send, so the status has been checked before a body
 * is decoded.
 */
#include "network/clients/ApiClient.h"

#include "network/clients/HttpStatusError.h"

ApiClient::ApiClient(std::unique_ptr<PinnedHttpClient> client)
    : client_(std::move(client)) {}

QCoro::Task<HttpResponse> ApiClient::send(HttpRequest request) {
    HttpResponse response = co_await client_->send(std::move(request));
    if (!response.isSuccess())
        throw HttpStatusError(std::move(response));
    co_return response;
}

QCoro::Task<Json> ApiClient::sendForJson(HttpRequest request) {
    const HttpResponse response = co_await send(std::move(request));
    // An empty body is not a JSON text, so it is answered before the decoder sees it.
    if (response.body.isEmpty())
        co_return Json();
    co_return response.json();
}

std::shared_ptr<ApiClient> createApiClient(std::chrono::milliseconds connect, TlsIdentity identity,
                                           std::shared_ptr<EndpointFingerprintCache> cache,
                                           std::shared_ptr<Clock> clock,
                                           std::optional<std::chrono::milliseconds> receive,
                                           std::optional<std::chrono::milliseconds> send,
                                           std::optional<std::chrono::seconds> idle) {
    // The order here is connect, send, receive, unlike the parameters. An absent receive time-out
    // is passed on as absent, not replaced.
    const HttpTimeouts timeouts{connect, send.value_or(connect), receive};
    return std::make_shared<ApiClient>(
        createPinnedHttpClient(std::move(identity), std::move(cache), std::move(clock), timeouts, idle));
}
