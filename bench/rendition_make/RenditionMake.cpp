// One rendition through the host's code path, as a process of its own, so that the rendition bench can
// time it whole, as it times the command-line tools it is compared with:
//   bench_rendition_make SOURCE EDGE QUALITY OUT [TIMES]
// With TIMES (default 1) it makes the rendition that many times in turn, as one worker of the host's pool
// makes its renditions with the buffers it keeps, and writes each to OUT. For each it prints
// "rendition WALL_MS CPU_MS": the time from the start of the rendition call to the written file, and the
// CPU time of the whole process (all its threads) over that time; the first is that of a fresh process.
// Built with only the host's rendition sources and Qt's image code; the program itself never ships it.

#include "host/GalleryRendition.h"
#include "host/GalleryRenditionError.h"
#include "host/GalleryRenditionPlan.h"

#include <QFile>
#include <QImageReader>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: %s SOURCE EDGE QUALITY OUT [TIMES]\n", argv[0]);
        return 2;
    }
    const int times = argc == 6 ? std::atoi(argv[5]) : 1;
    // As the host's rendition pool sets it before its first decode.
    QImageReader::setAllocationLimit(renditionAllocationLimitMegabytes);
    for (int time = 0; time < times; ++time) {
        const double wallStart = seconds(CLOCK_MONOTONIC);
        const double cpuStart = seconds(CLOCK_PROCESS_CPUTIME_ID);
        try {
            const QByteArray jpeg = createGalleryRendition(QString::fromLocal8Bit(argv[1]),
                                                           std::atoll(argv[2]), std::atoll(argv[3]));
            QFile output(QString::fromLocal8Bit(argv[4]));
            if (!output.open(QIODevice::WriteOnly) || output.write(jpeg) != jpeg.size())
                return 1;
        } catch (const GalleryRenditionError& error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.description()));
            return 1;
        }
        std::printf("rendition %.3f %.3f\n", (seconds(CLOCK_MONOTONIC) - wallStart) * 1000,
                    (seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) * 1000);
    }
    return 0;
}
