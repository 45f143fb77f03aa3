// The gallery library file of a large library (10,000 picked photos in the working selection and 200
// recent albums of 20 photos, each shown on two devices): reading the text into records and writing the
// records as text, against Qt's own JSON reading and writing the same text, in one run; and the durable
// write (temporary file, flush to the disk, rename) on its own. Goal: within 1.5 times Qt's JSON.

#include "gallery/library/GalleryLibraryFile.h"
#include "gallery/library/GalleryLibrarySnapshot.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>

namespace {

// Every value follows from the index, so each run measures the same text.
GalleryLibrarySnapshot largeLibrary() {
    GalleryLibrarySnapshot library;
    const std::int64_t start = 1'700'000'000'000'000;
    for (int index = 0; index < 10'000; ++index) {
        GalleryItem item;
        item.displayName = QStringLiteral("IMG_%1.JPG").arg(index, 5, 10, QLatin1Char('0'));
        item.path = QStringLiteral("/home/someone/Pictures/2024/Trip to the coast/") + item.displayName;
        // The second arg() searches the text the first one produced, so the path must hold no
        // percent sign followed by a digit.
        item.bookmarkData = QString::fromLatin1(QStringLiteral(R"({"v":1,"path":"%1","dev":2049,"ino":%2})")
                                                    .arg(*item.path)
                                                    .arg(9'000'000 + index)
                                                    .toUtf8()
                                                    .toBase64());
        item.size = 3'500'000 + index * 17;
        // The step of 1.234567 seconds gives the times digits down to the microsecond; item 1 lies
        // 1,234,567 after the start.
        item.modifiedAt = MicrosTimestamp(start + index * 1'234'567LL, false);
        library.workingSelection.append(item);
    }
    library.modifiedAt = MicrosTimestamp(start + 99'000'000'000, false);
    for (int index = 0; index < 200; ++index) {
        RecentAlbum album;
        album.id = QStringLiteral("1b4e28ba-2fa1-41d2-883f-%1").arg(index, 12, 10, QLatin1Char('0'));
        // Albums start 50 photos apart and take 20, so none overlap; the last one takes photos
        // 9950 to 9969, still inside the 10,000.
        album = album.withItems(library.workingSelection.mid(index * 50, 20));
        album.generatedTitle = QStringLiteral("Trip to the coast");
        // Only 20 of the 200 albums get a custom title, so the records cover the field both set
        // and left alone.
        if (index % 10 == 0)
            album.customTitle = QStringLiteral("Beach days");
        album.createdAt = MicrosTimestamp(start + index * 3'600'000'000LL, false);
        album.pinned = index % 25 == 0;
        album.targets = {RecentAlbumTarget{QStringLiteral("3f2a9c0b8e7d6f5a4b3c2d1e0f9a8b7c6d5e4f3a"),
                                           QStringLiteral("Living room"), DeviceType::Linux,
                                           MicrosTimestamp(start + index * 3'700'000'000LL, false), 3},
                         RecentAlbumTarget{std::nullopt, QStringLiteral("This computer"),
                                           DeviceType::ThisDevice,
                                           MicrosTimestamp(start + index * 3'650'000'000LL, false), 1}};
        library.recentAlbums.append(album);
    }
    return library;
}

// Built on the first call and kept until the process ends. main asks for the text before any
// benchmark runs, so the building never falls into a timed loop.
const GalleryLibrarySnapshot& library() {
    static const GalleryLibrarySnapshot made = largeLibrary();
    return made;
}

// Both readers, the Qt writer's document and the durable write start from this one text, which
// keeps their times comparable.
const QByteArray& libraryText() {
    static const QByteArray text = library().encode();
    return text;
}

// The records are also destroyed inside the loop, so freeing them is part of the time, as freeing
// the document is in qtJsonParse.
void decodeAndMap(benchmark::State& state) {
    for (auto _ : state) {
        const std::optional<GalleryLibrarySnapshot> read = GalleryLibrarySnapshot::decode(libraryText());
        benchmark::DoNotOptimize(read->workingSelection.size());
    }
}

void mapAndEncode(benchmark::State& state) {
    for (auto _ : state) {
        const QByteArray text = library().encode();
        benchmark::DoNotOptimize(text.constData());
    }
}

void qtJsonParse(benchmark::State& state) {
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(libraryText());
        benchmark::DoNotOptimize(document.isObject());
    }
}

// The document is parsed once before the loop, so only the writing is timed.
void qtJsonWrite(benchmark::State& state) {
    const QJsonDocument document = QJsonDocument::fromJson(libraryText());
    for (auto _ : state) {
        const QByteArray text = document.toJson(QJsonDocument::Compact);
        benchmark::DoNotOptimize(text.constData());
    }
}

// The first iteration creates the file and later ones replace it. The figure depends on the file
// system that holds the temporary folder.
void durableWrite(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(GalleryLibraryFile::fileName);
    for (auto _ : state)
        GalleryLibraryFile::replaceDurably(path, libraryText());
}

// Keeps each benchmark's time for the ratios in main, then passes the runs on so the usual table
// is still printed.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // A failed run leaves no entry, which main reads as a missing time.
        for (const Run& run : runs)
            if (!run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> times;
};

} // namespace

// MinTime and UseRealTime add "/min_time:2.000/real_time" to the registered name. main looks the
// times up by that full name, so a change here needs the same change there.
BENCHMARK(decodeAndMap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(qtJsonParse)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(mapAndEncode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(qtJsonWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(durableWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // This first call builds the library and its text, ahead of all timing.
    std::cout << "library text: " << libraryText().size() << " bytes\n";
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Gives 0 for a benchmark that did not run, for example one left out by a filter.
    const auto time = [&reporter](const char* name) {
        const auto found = reporter.times.find(std::string(name) + "/min_time:2.000/real_time");
        return found == reporter.times.end() ? 0.0 : found->second;
    };
    // Both Qt times are divisors, so the line is dropped when either is missing. With 150 ms for
    // ours and 100 ms for Qt the ratio is 1.50, just within the goal.
    if (time("qtJsonParse") > 0 && time("qtJsonWrite") > 0)
        std::printf("decode + map / Qt parse = %.2f, map + encode / Qt write = %.2f (goal <= 1.50 each)\n",
                    time("decodeAndMap") / time("qtJsonParse"), time("mapAndEncode") / time("qtJsonWrite"));
    benchmark::Shutdown();
    return 0;
}
