// A picture file as the host or App makes a rendition of it, as the input chooses: the host's JPEG
// rendition of the file (with its end-of-image check and its plan), or App's fallback rendition of the
// same bytes. The decoders are Qt's (any format its plugins read) and give no coverage feedback.
#include "fuzz/support/FuzzApplication.h"
#include "fuzz/support/FuzzInput.h"
#include "gallery/media/GalleryRenditions.h"
#include "host/GalleryRendition.h"
#include "host/GalleryRenditionError.h"

#include <QFile>
#include <stdexcept>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication(FuzzApplicationKind::Gui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const bool byHost = !input.flag();
    const qint64 maxEdge = input.number(-16, 9000);
    const qint64 quality = input.number(-5, 120);
    const QByteArray bytes = input.rest().toByteArray();
    if (!byHost) {
        try {
            GalleryRenditions::fallbackRendition(bytes, static_cast<int>(maxEdge), static_cast<int>(quality));
        } catch (const std::runtime_error&) {
        }
        return 0;
    }
    static const QString path = QString::fromLocal8Bit(fuzzScratchFolder()) + QStringLiteral("/source");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return 0;
    }
    try {
        createGalleryRendition(path, maxEdge, quality);
    } catch (const GalleryRenditionError&) {
    }
    return 0;
}
