// A client's bytes through the server's connection: request lines, headers, bodies (plain and chunked,
// pipelined, cut short), past every limit, delivered in pieces while time passes and the client reads
// the answers at once or leaves them unread. The routes read their bodies as the device routes do.
// What the server writes must parse as HTTP responses.
#include "fuzz/support/FuzzApplication.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/MemorySocket.h"
#include "network/records/RegisterDto.h"
#include "network/routes/RouteBody.h"
#include "network/server/HttpConnection.h"
#include "network/server/HttpRouter.h"
#include "network/server/JsonResponse.h"
#include "network/server/ReadBodyLimited.h"
#include "support/FakeClock.h"

#include <QPointer>
#include <array>
#include <chrono>
#include <cstdlib>
#include <http_parser.h>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

QCoro::Task<ServerResponse> echoLength(ServerRequest request) {
    std::optional<QString> text;
    try {
        text = co_await readBodyLimited(request);
    } catch (const RequestBodyError&) {
        co_return ServerResponse::plainText(400, QStringLiteral("unreadable"));
    }
    if (!text)
        co_return ServerResponse::plainText(413, QStringLiteral("too large"));
    co_return ServerResponse::plainText(200, QString::number(text->size()));
}

QCoro::Task<ServerResponse> echoRecord(ServerRequest request) {
    std::variant<RegisterDto, ServerResponse> body = co_await readRouteBody<RegisterDto>(request);
    if (auto* refusal = std::get_if<ServerResponse>(&body))
        co_return *refusal;
    co_return jsonRecordResponse(200, std::get<RegisterDto>(body).toJson());
}

QCoro::Task<ServerResponse> item(ServerRequest request) {
    const QString answer = request.pathParameters.value(QStringLiteral("id")) + QLatin1Char(' ') +
                           request.queryParameter(QStringLiteral("q")).value_or(QString()) +
                           QLatin1Char(' ') +
                           QString::fromLatin1(request.header("x-test").value_or(QByteArray()));
    co_return ServerResponse::plainText(200, answer)
        .withHeader("x-path", request.path.toUtf8().toPercentEncoding());
}

// Answers before reading the body: the connection drops the rest of it.
QCoro::Task<ServerResponse> early(ServerRequest) {
    co_return ServerResponse::plainText(202, QStringLiteral("early"));
}

// Holds the request until the peer has gone: the answer then reaches nobody.
QCoro::Task<ServerResponse> untilGone(ServerRequest request) {
    const std::shared_ptr<Completion> disconnected = request.disconnected;
    if (disconnected)
        co_await disconnected->wait();
    co_return ServerResponse::plainText(200, QStringLiteral("late"));
}

QCoro::Task<ServerResponse> failing(ServerRequest) {
    throw std::runtime_error("the route failed");
    co_return ServerResponse::plainText(200, QString());
}

// An answer larger than the socket takes at once.
QCoro::Task<ServerResponse> large(ServerRequest) {
    co_return ServerResponse::bytes(200, "application/octet-stream", QByteArray(200 * 1024, 'x'));
}

std::shared_ptr<const HttpRouter> makeRouter() {
    auto router = std::make_shared<HttpRouter>();
    router->post(QStringLiteral("/echo"), &echoLength);
    router->post(QStringLiteral("/vorelt/remote/hello"), &echoRecord);
    router->get(QStringLiteral("/items/:id"), &item);
    router->put(QStringLiteral("/early"), &early);
    router->post(QStringLiteral("/early"), &early);
    router->get(QStringLiteral("/wait"), &untilGone);
    router->post(QStringLiteral("/wait/:id"), &untilGone);
    router->get(QStringLiteral("/throw"), &failing);
    router->get(QStringLiteral("/large"), &large);
    router->del(QStringLiteral("/items/:id"), &echoLength);
    return router;
}

// Limits small enough that an input of a few kilobytes passes each of them.
HttpServerLimits smallLimits() {
    HttpServerLimits limits;
    limits.maxHeaderBytes = 512;
    limits.maxQueuedAnswerBytes = 4096;
    limits.maxQueuedAnswers = 2;
    return limits;
}

// Whatever the server wrote must read as a series of HTTP responses, the last one possibly cut short.
void checkAnswers(const QByteArray& written) {
    http_parser parser;
    http_parser_init(&parser, HTTP_RESPONSE);
    http_parser_settings settings;
    http_parser_settings_init(&settings);
    http_parser_execute(&parser, &settings, written.constData(), static_cast<size_t>(written.size()));
    if (HTTP_PARSER_ERRNO(&parser) != HPE_OK)
        std::abort();
}

constexpr std::array<qsizetype, 4> pieceSizes{0, 3, 61, 1024};
constexpr std::array<std::chrono::milliseconds, 8> timeSteps{0ms, 0ms, 100ms, 1s, 5s, 11s, 31s, 61s};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication(FuzzApplicationKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::shared_ptr<const HttpRouter> router = makeRouter();
    static FakeClock clock;
    FuzzInput input(data, size);
    const std::uint8_t choices = input.byte();
    const bool readsAtOnce = (choices & 0x01) == 0;
    const qsizetype pieceSize = pieceSizes[(choices >> 1) & 0x03];
    const bool small = (choices & 0x08) != 0;
    const bool hangsUp = (choices & 0x10) != 0;
    const std::chrono::milliseconds step = timeSteps[(choices >> 5) & 0x07];
    const QByteArrayView bytes = input.rest();

    QByteArray written;
    auto* socket = new MemorySocket(readsAtOnce, written);
    QPointer<HttpConnection> connection =
        new HttpConnection(socket, router, clock, small ? smallLimits() : HttpServerLimits{});
    QObject::connect(connection, &HttpConnection::finished, connection, &QObject::deleteLater);
    connection->start();
    for (qsizetype at = 0; at < bytes.size() && connection;) {
        const qsizetype length = pieceSize == 0 ? bytes.size() : std::min(pieceSize, bytes.size() - at);
        socket->deliver(bytes.sliced(at, length));
        at += length;
        processFuzzEvents();
        if (connection && !readsAtOnce)
            socket->readAnswers(1500);
        clock.advance(step);
        processFuzzEvents();
    }
    if (connection && !readsAtOnce)
        socket->readAnswers(std::numeric_limits<qint64>::max());
    if (connection && hangsUp)
        socket->hangUp();
    processFuzzEvents();
    if (connection) {
        clock.advance(120s);
        processFuzzEvents();
    }
    if (connection) {
        connection->abort();
        delete connection;
    }
    processFuzzEvents();
    checkAnswers(written);
    return 0;
}
