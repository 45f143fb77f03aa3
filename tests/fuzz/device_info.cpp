// A device's self-description as both sides read it: the info answer and the hello reply through the
// client's reply (parseJson, then RegisterDto::fromJson), and the hello request through the route's own
// body reading (readBodyLimited, then decodeRouteBody). What reads must read again unchanged from its
// JSON form.
#include "fuzz/support/FuzzApplication.h"
#include "network/records/RegisterDto.h"
#include "network/routes/RouteBody.h"
#include "network/server/HttpServerLimits.h"
#include "network/tls/HttpResponse.h"

#include <cstdlib>

namespace {

// The route's reading of a body that has come whole: the body is settled, so the task ends at once.
QCoro::Task<> readHello(ServerRequest request,
                        std::optional<std::variant<RegisterDto, ServerResponse>>& read) {
    read = co_await readRouteBody<RegisterDto>(std::move(request));
}

void checkRoundTrip(const RegisterDto& dto) {
    if (RegisterDto::fromJson(parseJson(writeJson(dto.toJson()))) != dto)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication(FuzzApplicationKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    HttpResponse reply;
    reply.status = 200;
    reply.body = bytes;
    try {
        checkRoundTrip(RegisterDto::fromJson(reply.json()));
    } catch (const JsonFormatError&) {
    }

    ServerRequest request;
    request.method = "POST";
    request.body = std::make_shared<RequestBody>(static_cast<std::uint64_t>(size), maxRequestBodyBytes);
    request.body->append(bytes.constData(), size);
    request.body->finish();
    std::optional<std::variant<RegisterDto, ServerResponse>> read;
    readHello(request, read);
    if (!read)
        std::abort();
    if (const auto* dto = std::get_if<RegisterDto>(&*read))
        checkRoundTrip(*dto);
    return 0;
}
