// A display's answer to a session request as the source reads it: the accept of a 200 answer, and the
// refusal's "code" of any other status.
#include "fuzz/support/FuzzApplication.h"
#include "fuzz/support/FuzzInput.h"
#include "gallery/session/RemoteStartFailure.h"
#include "gallery/session/SessionAccept.h"
#include "network/clients/HttpStatusError.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication(FuzzApplicationKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const int itemCount = static_cast<int>(input.number(0, 10'000));
    const int status = static_cast<int>(input.number(100, 599));
    HttpResponse reply;
    reply.status = status;
    reply.body = input.rest().toByteArray();
    try {
        SessionAccept::fromJson(reply.json(), itemCount);
    } catch (const JsonFormatError&) {
    }
    if (!reply.isSuccess())
        RemoteStartFailure::of(std::make_exception_ptr(HttpStatusError(reply)));
    return 0;
}
