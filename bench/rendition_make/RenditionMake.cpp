// One rendition through the host's code path, as a process of its own, so that the rendition bench can
// time it whole, as it times the command-line tools it is compared with:
//   bench_rendition_make SOURCE EDGE QUALITY OUT
// Built with only the host's rendition sources and Qt's image code; the program itself never ships it.

#include "host/GalleryRendition.h"
#include "host/GalleryRenditionError.h"
#include "host/GalleryRenditionPlan.h"

#include <QFile>
#include <QImageReader>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s SOURCE EDGE QUALITY OUT\n", argv[0]);
        return 2;
    }
    // As the host's rendition pool sets it before its first decode.
    QImageReader::setAllocationLimit(renditionAllocationLimitMegabytes);
    try {
        const QByteArray jpeg =
            createGalleryRendition(QString::fromLocal8Bit(argv[1]), std::atoll(argv[2]), std::atoll(argv[3]));
        QFile output(QString::fromLocal8Bit(argv[4]));
        if (!output.open(QIODevice::WriteOnly) || output.write(jpeg) != jpeg.size())
            return 1;
    } catch (const GalleryRenditionError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.description()));
        return 1;
    }
    return 0;
}
