// The gallery library file as the program reads it at start: what decodes must come back unchanged from
// encode and decode.
#include "core/json/Json.h"
#include "fuzz/support/FuzzApplication.h"
#include "gallery/library/GalleryLibrarySnapshot.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication(FuzzApplicationKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<GalleryLibrarySnapshot> snapshot;
    try {
        snapshot = GalleryLibrarySnapshot::decode(QByteArrayView(data, static_cast<qsizetype>(size)));
    } catch (const JsonFormatError&) {
        return 0;
    }
    if (!snapshot)
        return 0;
    const QByteArray encoded = snapshot->encode();
    try {
        if (GalleryLibrarySnapshot::decode(encoded) != snapshot)
            std::abort();
    } catch (const JsonFormatError&) {
        std::abort();
    }
    return 0;
}
