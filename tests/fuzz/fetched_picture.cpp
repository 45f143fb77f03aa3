// The JPEG a display fetched from its source, decoded whole and fitted into a box of the input's choosing.
// Qt's JPEG reader gives no coverage feedback: the bounds checks around it do.
#include "fuzz/support/FuzzApplication.h"
#include "fuzz/support/FuzzInput.h"
#include "gallery/session/FetchedPictureDecoder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication(FuzzApplicationKind::Gui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const int width = static_cast<int>(input.number(-1, 4096));
    const int height = static_cast<int>(input.number(-1, 4096));
    const QByteArray jpeg = input.rest().toByteArray();
    if (width == 0 && height == 0)
        FetchedPictureDecoder::decode(jpeg);
    else
        FetchedPictureDecoder::decode(jpeg, QSize(width, height));
    return 0;
}
