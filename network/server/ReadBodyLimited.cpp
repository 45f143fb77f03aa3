/*
 * Turns a request's streamed body into text, refusing a declared length over the bound before it
 * waits for more bytes.
 */
#include "network/server/ReadBodyLimited.h"

#include "network/server/HttpServerLimits.h"

#include <QStringDecoder>

QCoro::Task<std::optional<QString>> readBodyLimited(ServerRequest request) {
    const std::shared_ptr<RequestBody> body = request.body;
    // A request without a body reads as empty text; none is kept for a body that is too large.
    if (!body)
        co_return QString();
    const std::optional<std::uint64_t> declared = body->declaredLength();
    if (declared && *declared > static_cast<std::uint64_t>(maxRequestBodyBytes))
        co_return std::nullopt;
    if (!body->isSettled())
        co_await body->settled().wait();
    // Tested before the failure, so a body that outgrew the bound and then broke off counts as too
    // large, not as an error.
    if (body->overflowed())
        co_return std::nullopt;
    if (body->failure())
        throw RequestBodyError("The request body could not be read: " + body->failure()->toStdString());
    // Stateless makes a sequence cut off at the end an error, where a stateful decoder would hold
    // it for the next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(body->bytes());
    if (decoder.hasError())
        throw RequestBodyError("The request body is not valid UTF-8");
    co_return text;
}
