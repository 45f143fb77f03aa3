// Renditions of a 12-megapixel camera JPEG to a 1920 and a 3840 long edge at quality 85, against
// libjpeg-turbo's own tools (djpeg -scale piped to cjpeg) and ImageMagick's convert -resize, in one run.
// Goal: within 1.2 times the libjpeg-turbo pipeline and at least 3 times faster than convert.

#include "CameraLikeImage.h"
#include "host/GalleryRendition.h"
#include "host/GalleryRenditionPlan.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

namespace {

QString sourcePath;
QString outputFolder;

bool writeSource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(92);
    return writer.write(cameraLikeImage(4000, 3000));
}

std::string quoted(const QString& text) {
    return "'" + text.toStdString() + "'";
}

void runCommand(benchmark::State& state, const std::string& command) {
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("command failed: " + command).c_str());
            return;
        }
    }
}

void vistrela(benchmark::State& state) {
    const qint64 edge = state.range(0);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray jpeg = createGalleryRendition(sourcePath, edge, 85);
        bytes = jpeg.size();
        benchmark::DoNotOptimize(jpeg.constData());
    }
    state.counters["outputBytes"] = static_cast<double>(bytes);
}

void libjpegTurbo(benchmark::State& state) {
    const long edge = state.range(0);
    // djpeg scales by the smallest M/8 that covers the request, its quickest path.
    runCommand(state, "djpeg -scale " + std::to_string(edge) + "/4000 " + quoted(sourcePath) +
                          " | cjpeg -quality 85 > " + quoted(outputFolder + QStringLiteral("/djpeg.jpg")));
}

void imageMagick(benchmark::State& state) {
    const long edge = state.range(0);
    // The packaged binary itself, not a wrapper that may stand in front of it on the PATH.
    const std::string convert =
        QFile::exists(QStringLiteral("/usr/bin/convert")) ? "/usr/bin/convert" : "convert";
    runCommand(state, convert + " " + quoted(sourcePath) + " -resize " + std::to_string(edge) + "x" +
                          std::to_string(edge) + " -quality 85 " +
                          quoted(outputFolder + QStringLiteral("/convert.jpg")));
}

// Keeps each run's time so that the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> times;
};

} // namespace

BENCHMARK(vistrela)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(libjpegTurbo)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(imageMagick)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QImageReader::setAllocationLimit(renditionAllocationLimitMegabytes);
    QTemporaryDir folder;
    sourcePath = folder.path() + QStringLiteral("/camera.jpg");
    outputFolder = folder.path();
    if (!writeSource(sourcePath)) {
        std::cerr << "could not write the source image\n";
        return 1;
    }
    std::cout << "source: 4000 x 3000, " << QFile(sourcePath).size() << " bytes\n";

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* edge : {"1920", "3840"}) {
        const auto ours = reporter.times.find(std::string("vistrela/") + edge + "/min_time:2.000/real_time");
        const auto turbo =
            reporter.times.find(std::string("libjpegTurbo/") + edge + "/min_time:2.000/real_time");
        const auto magick =
            reporter.times.find(std::string("imageMagick/") + edge + "/min_time:2.000/real_time");
        if (ours == reporter.times.end() || turbo == reporter.times.end() || magick == reporter.times.end())
            continue;
        std::printf("edge %s: vistrela / libjpeg-turbo = %.2f (goal <= 1.20), convert / vistrela = %.2f "
                    "(goal >= 3)\n",
                    edge, ours->second / turbo->second, magick->second / ours->second);
    }
    benchmark::Shutdown();
    return 0;
}
