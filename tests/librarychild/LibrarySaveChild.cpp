// Saves the gallery library over and over until it is killed, for the crash test of the library file:
// each generation's library is written through the real file store, announced on stdout before
// ("writing <n>") and after ("saved <n>") the write. It starts from the generation the file holds.

#include "core/async/EventBoundary.h"
#include "gallery/library/GalleryLibraryFile.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

constexpr int itemsPerGeneration = 400;

// Every item names its generation, so that a reader can tell a whole library from a mixed one.
GalleryLibrarySnapshot generation(int number) {
    GalleryLibrarySnapshot library;
    for (int index = 0; index < itemsPerGeneration; ++index) {
        GalleryItem item;
        item.displayName = QStringLiteral("g%1").arg(number);
        item.path = QStringLiteral("/photos/%1/%2.jpg").arg(number).arg(index);
        item.size = number;
        item.modifiedAt = MicrosTimestamp(1'700'000'000'000'000 + number, false);
        library.workingSelection.append(item);
    }
    library.modifiedAt = MicrosTimestamp(1'700'000'000'000'000 + number, false);
    return library;
}

void announce(const char* what, int number) {
    std::printf("%s %d\n", what, number);
    std::fflush(stdout);
}

QCoro::Task<> saveForever(QString folder) {
    GalleryLibraryFile file(folder);
    QCoro::Task<std::optional<GalleryLibrarySnapshot>> loading = file.load();
    const std::optional<GalleryLibrarySnapshot> stored = co_await std::move(loading);
    int number = stored && !stored->workingSelection.isEmpty()
                     ? static_cast<int>(*stored->workingSelection[0].size)
                     : 0;
    for (;;) {
        ++number;
        announce("writing", number);
        QCoro::Task<> writing = file.write(generation(number));
        co_await std::move(writing);
        announce("saved", number);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    runGuarded(saveForever(QString::fromLocal8Bit(argv[1])), [](std::exception_ptr error) {
        std::fprintf(stderr, "%s\n", qPrintable(describeException(error)));
        QCoreApplication::exit(1);
    });
    return QCoreApplication::exec();
}
