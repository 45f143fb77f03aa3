// A display's report of its show, as the source reads it from a command's answer, a health check or the
// display's own report, and from the body of a refusal.
#include "fuzz/support/FuzzApplication.h"
#include "fuzz/support/FuzzInput.h"
#include "gallery/session/ReceiverReport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication(FuzzApplicationKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::uint8_t held = input.byte();
    const int itemCount = static_cast<int>(input.number(0, PresentationState::maxShuffleLength));
    const QByteArrayView body = input.rest();
    std::optional<Json> report;
    if (held & 0x04) {
        report = ReceiverReport::refusalBody(body.toByteArray());
    } else {
        try {
            report = parseJson(body);
        } catch (const JsonFormatError&) {
            return 0;
        }
    }
    if (!report)
        return 0;
    try {
        ReceiverReport::fromJson(*report, itemCount, held & 0x01, held & 0x02);
    } catch (const JsonFormatError&) {
    }
    return 0;
}
