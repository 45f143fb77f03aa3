// The body of a pairing request and of its accepting reply.
#include "fuzz/support/FuzzApplication.h"
#include "network/records/PairDto.h"

#include <cstdlib>

// libFuzzer calls this once, before the first input, so all inputs of a process share one
// application.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication(FuzzApplicationKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const PairDto dto = PairDto::fromJson(parseJson(QByteArrayView(data, static_cast<qsizetype>(size))));
        // Compares values, not text: the input's spacing or key order may differ from what
        // writeJson produces.
        if (PairDto::fromJson(parseJson(writeJson(dto.toJson()))) != dto)
            std::abort();
    } catch (const JsonFormatError&) {
    }
    return 0;
}
