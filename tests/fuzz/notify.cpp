// The body of the notify route.
#include "fuzz/support/FuzzApplication.h"
#include "network/records/NotifyDto.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication(FuzzApplicationKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        // The view borrows the fuzzer's bytes without copying them and carries their length, since
        // the input has no terminating null. Text that is not a valid record ends in the catch
        // below.
        const NotifyDto dto =
            NotifyDto::fromJson(parseJson(QByteArrayView(data, static_cast<qsizetype>(size))));
        if (NotifyDto::fromJson(parseJson(writeJson(dto.toJson()))) != dto)
            std::abort();
    } catch (const JsonFormatError&) {
    }
    return 0;
}
