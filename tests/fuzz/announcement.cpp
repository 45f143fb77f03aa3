// The multicast announcement datagram.
#include "fuzz/support/FuzzApplication.h"
#include "network/multicast/AnnouncementPayload.h"

#include <stdexcept>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication(FuzzApplicationKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        // Fields that parse are also asked for isExit(), so that check meets the input's values
        // too. Input refused with std::invalid_argument is an ordinary result; another exception
        // would end the run as a crash.
        if (const std::optional<AnnouncementFields> fields = parseAnnouncement(
                QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))))
            fields->isExit();
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
