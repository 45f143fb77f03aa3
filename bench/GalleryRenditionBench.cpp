// Renditions of a 12-megapixel camera JPEG (4000 x 3000, stored upright and stored turned with EXIF
// orientation 6) to a 1920 and a 3840 long edge at quality 85, each side timed as a whole process:
// - ours: bench_rendition_make, which makes one rendition through the host's code path;
// - libjpeg-turbo: djpeg at the smallest M/8 scale that covers the edge, pnmscalefixed to the exact
//   size, cjpeg; the stages piped as a shell would, without one. Its tools have no quick quarter turn
//   (jpegtran and pamflip each take longer than a whole rendition), so it runs on the upright photo only,
//   and both of ours are compared with that;
// - ImageMagick's convert with -auto-orient, plain and with the aspect-correct jpeg:size hint.
// The sides run in turn, round after round, so a change in the machine's load reaches all of them, and
// every ratio is the median of the ratios taken round by round. Each side's CPU time is that of all its
// processes (user and system, every thread).
// Ours is also timed from inside its process, from the start of its rendition call to the written file,
// which leaves out the start of the process and the loading of Qt's libraries: once for its first
// rendition (the process's run above), and, in a process of its own, for three more renditions made after
// a first one with the buffers a worker of the host's pool keeps between renditions.
// Goals: ours at most 1.1 times the libjpeg-turbo pipeline at both edges, at least 3 times faster than
// the hinted convert, and a turned photo within 5 % of an upright one.
//
//   bench_GalleryRenditionBench [rounds]   (default 10)

#include "CameraLikeImage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int sourceWidth = 4000;
constexpr int sourceHeight = 3000;
constexpr int quality = 85;

// Renditions that ours makes in one process for its kept-buffer figures: the first, then those timed.
constexpr int keptRenditions = 4;

using Command = std::vector<std::string>;

struct Timing {
    double wall = -1;
    double cpu = 0;
};

double cpuSecondsOf(const rusage& usage) {
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The stages of one pipeline, the first reading nothing and the last writing `output`: the wall time from
// the first start to the last exit and the CPU time of all the stages, or a negative wall time when a
// stage failed.
Timing runPipeline(const std::vector<Command>& stages, const std::string& output) {
    const auto started = std::chrono::steady_clock::now();
    std::vector<pid_t> children;
    int input = -1;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const bool last = i + 1 == stages.size();
        int pipeEnds[2] = {-1, -1};
        if (!last && ::pipe(pipeEnds) != 0)
            return {};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (input >= 0)
            posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
        else
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (last)
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        else
            posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        if (input >= 0)
            posix_spawn_file_actions_addclose(&actions, input);
        if (!last) {
            posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
            posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
        }
        std::vector<char*> argv;
        for (const std::string& word : stages[i])
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (input >= 0)
            ::close(input);
        if (!last)
            ::close(pipeEnds[1]);
        input = last ? -1 : pipeEnds[0];
        if (spawned != 0)
            return {};
        children.push_back(child);
    }
    bool failed = false;
    Timing timing;
    for (const pid_t child : children) {
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        timing.cpu += cpuSecondsOf(usage);
    }
    timing.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return failed ? Timing{} : timing;
}

Timing runCommand(const Command& command) {
    return runPipeline({command}, "/dev/null");
}

// What bench_rendition_make printed: each rendition's time from its call to the written file, and the
// process's CPU time over it.
std::vector<Timing> renditionTimings(const QString& report) {
    QFile file(report);
    std::vector<Timing> timings;
    if (!file.open(QIODevice::ReadOnly))
        return timings;
    while (!file.atEnd()) {
        const QList<QByteArray> words = file.readLine().simplified().split(' ');
        if (words.size() == 3 && words[0] == "rendition")
            timings.push_back({words[1].toDouble() / 1000, words[2].toDouble() / 1000});
    }
    return timings;
}

bool writeSource(const QString& path, int orientation) {
    // Stored as the camera would: the sensor's landscape pixels, with the orientation tag for a turned
    // photo.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    if (!writer.write(cameraLikeImage(sourceWidth, sourceHeight)))
        return false;
    if (orientation != 1) {
        // APP1 "Exif" with a little-endian TIFF header and one IFD entry: Orientation (0x0112), SHORT.
        QByteArray exif("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 24);
        exif.append(static_cast<char>(orientation));
        exif.append(QByteArray("\0\0\0\0\0\0", 6));
        QByteArray segment("\xFF\xE1", 2);
        const int length = static_cast<int>(exif.size()) + 2;
        segment.append(static_cast<char>(length >> 8));
        segment.append(static_cast<char>(length & 0xFF));
        segment.append(exif);
        jpeg.insert(2, segment);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size();
}

QSize shownSize(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    return image.size();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One run of a side: the whole process, and for ours the rendition as timed inside the process.
struct Run {
    Timing process;
    Timing rendition;
};

struct Side {
    std::string name;
    std::function<Run()> run;
    QString output;
    // Only its rendition as timed inside the process counts, not the process.
    bool renditionOnly = false;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const std::string maker = VISTRELA_RENDITION_MAKE;
    QTemporaryDir folder;
    const auto file = [&](const QString& name) { return folder.filePath(name); };
    const QString upright = file(QStringLiteral("upright.jpg"));
    const QString turned = file(QStringLiteral("turned.jpg"));
    if (!writeSource(upright, 1) || !writeSource(turned, 6)) {
        std::fprintf(stderr, "could not write the sources\n");
        return 1;
    }
    std::printf("sources: %d x %d, %lld bytes (upright), %lld bytes (orientation 6); %d rounds\n",
                sourceWidth, sourceHeight, static_cast<long long>(QFile(upright).size()),
                static_cast<long long>(QFile(turned).size()), rounds);

    std::vector<Side> sides;
    for (const int edge : {1920, 3840}) {
        // The size of the stored pixels that fits the edge.
        const int fittedWidth = edge;
        const int fittedHeight = edge * sourceHeight / sourceWidth;
        int eighths = 1;
        while (sourceWidth * eighths < edge * 8)
            ++eighths;
        const std::string box = std::to_string(edge) + "x" + std::to_string(edge);
        const std::string hint =
            "jpeg:size=" + std::to_string(fittedWidth) + "x" + std::to_string(fittedHeight);
        for (const int orientation : {1, 6}) {
            const QString source = orientation == 1 ? upright : turned;
            const std::string sourceText = source.toStdString();
            const std::string tag = std::to_string(edge) + (orientation == 1 ? " upright" : " turned");
            const auto out = [&](const char* side) {
                return file(
                    QStringLiteral("%1-%2-%3.jpg").arg(QString::fromLatin1(side)).arg(edge).arg(orientation));
            };
            const QString ours = out("ours");
            const QString report = ours + QStringLiteral(".txt");
            sides.push_back({"ours " + tag,
                             [=] {
                                 Run run{runPipeline({{maker, sourceText, std::to_string(edge),
                                                       std::to_string(quality), ours.toStdString()}},
                                                     report.toStdString()),
                                         {}};
                                 const std::vector<Timing> renditions = renditionTimings(report);
                                 if (renditions.size() == 1)
                                     run.rendition = renditions.front();
                                 else
                                     run.process.wall = -1;
                                 return run;
                             },
                             ours});
            const QString kept = out("kept");
            const QString keptReport = kept + QStringLiteral(".txt");
            sides.push_back(
                {"ours kept " + tag,
                 [=] {
                     Run run{runPipeline({{maker, sourceText, std::to_string(edge), std::to_string(quality),
                                           kept.toStdString(), std::to_string(keptRenditions)}},
                                         keptReport.toStdString()),
                             {}};
                     std::vector<Timing> renditions = renditionTimings(keptReport);
                     if (renditions.size() != keptRenditions) {
                         run.process.wall = -1;
                         return run;
                     }
                     renditions.erase(renditions.begin());
                     std::vector<double> walls, cpus;
                     for (const Timing& timing : renditions) {
                         walls.push_back(timing.wall);
                         cpus.push_back(timing.cpu);
                     }
                     run.rendition = {median(walls), median(cpus)};
                     return run;
                 },
                 kept, true});
            if (orientation == 1) {
                const QString turbo = out("turbo");
                const std::vector<Command> pipeline{
                    {"/usr/bin/djpeg", "-scale", std::to_string(eighths) + "/8", sourceText},
                    {"/usr/bin/pnmscalefixed", "-xysize", std::to_string(edge), std::to_string(edge)},
                    {"/usr/bin/cjpeg", "-quality", std::to_string(quality)}};
                sides.push_back({"libjpeg-turbo " + tag,
                                 [=] {
                                     return Run{runPipeline(pipeline, turbo.toStdString()), {}};
                                 },
                                 turbo});
            }
            const QString plain = out("convert");
            sides.push_back(
                {"convert " + tag,
                 [=] {
                     return Run{runCommand({"/usr/bin/convert", sourceText, "-auto-orient", "-resize", box,
                                            "-quality", std::to_string(quality), plain.toStdString()}),
                                {}};
                 },
                 plain});
            const QString hinted = out("hinted");
            sides.push_back({"convert hinted " + tag,
                             [=] {
                                 return Run{runCommand({"/usr/bin/convert", "-define", hint, sourceText,
                                                        "-auto-orient", "-resize", box, "-quality",
                                                        std::to_string(quality), hinted.toStdString()}),
                                            {}};
                             },
                             hinted});
        }
    }

    // A warm-up round, which also checks that every side made the exact size.
    for (const Side& side : sides) {
        if (side.run().process.wall < 0) {
            std::fprintf(stderr, "%s failed\n", side.name.c_str());
            return 1;
        }
        const QSize size = shownSize(side.output);
        std::printf("%-28s %d x %d, %lld bytes\n", side.name.c_str(), size.width(), size.height(),
                    static_cast<long long>(QFile(side.output).size()));
    }
    std::map<std::string, std::vector<Run>> runs;
    for (int round = 0; round < rounds; ++round) {
        // Each round starts one side later, so no side always follows the same one.
        for (std::size_t i = 0; i < sides.size(); ++i) {
            const Side& side = sides[(i + round) % sides.size()];
            const Run run = side.run();
            if (run.process.wall < 0) {
                std::fprintf(stderr, "%s failed\n", side.name.c_str());
                return 1;
            }
            runs[side.name].push_back(run);
        }
    }
    const auto figures = [&](const std::string& name, Timing Run::*part) {
        std::vector<double> walls, cpus;
        for (const Run& run : runs[name]) {
            walls.push_back((run.*part).wall);
            cpus.push_back((run.*part).cpu);
        }
        return std::pair{walls, cpus};
    };
    std::printf("\n%-28s %10s %10s %10s %12s\n", "whole process", "median ms", "min ms", "max ms",
                "median cpu ms");
    for (const Side& side : sides) {
        if (side.renditionOnly)
            continue;
        const auto [walls, cpus] = figures(side.name, &Run::process);
        std::printf("%-28s %10.1f %10.1f %10.1f %12.1f\n", side.name.c_str(), median(walls) * 1000,
                    *std::min_element(walls.begin(), walls.end()) * 1000,
                    *std::max_element(walls.begin(), walls.end()) * 1000, median(cpus) * 1000);
    }
    std::printf(
        "\nours from the rendition call to the written file (kept: renditions 2 to %d of one process)\n",
        keptRenditions);
    std::printf("%-28s %10s %10s %10s %12s\n", "", "median ms", "min ms", "max ms", "median cpu ms");
    for (const Side& side : sides) {
        if (side.name.rfind("ours", 0) != 0)
            continue;
        const auto [walls, cpus] = figures(side.name, &Run::rendition);
        std::printf("%-28s %10.1f %10.1f %10.1f %12.1f\n", side.name.c_str(), median(walls) * 1000,
                    *std::min_element(walls.begin(), walls.end()) * 1000,
                    *std::max_element(walls.begin(), walls.end()) * 1000, median(cpus) * 1000);
    }
    const auto ratio = [&](const std::string& a, Timing Run::*aPart, const std::string& b, Timing Run::*bPart,
                           double Timing::*figure) {
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round)
            ratios.push_back((runs[a][round].*aPart).*figure / (runs[b][round].*bPart).*figure);
        return median(ratios);
    };
    const auto wallRatio = [&](const std::string& a, const std::string& b) {
        return ratio(a, &Run::process, b, &Run::process, &Timing::wall);
    };
    std::printf("\n");
    for (const char* edge : {"1920", "3840"}) {
        const std::string turbo = std::string("libjpeg-turbo ") + edge + " upright";
        for (const char* orientation : {" upright", " turned"}) {
            const std::string tag = std::string(edge) + orientation;
            std::printf(
                "%-12s ours / libjpeg-turbo %.2f (goal <= 1.10), hinted convert / ours %.2f (goal >= 3), "
                "convert / ours %.2f\n",
                tag.c_str(), wallRatio("ours " + tag, turbo),
                wallRatio("convert hinted " + tag, "ours " + tag),
                wallRatio("convert " + tag, "ours " + tag));
            std::printf("%-12s ours from its rendition call / libjpeg-turbo whole process %.2f\n",
                        tag.c_str(),
                        ratio("ours " + tag, &Run::rendition, turbo, &Run::process, &Timing::wall));
        }
        const std::string turned = std::string("ours ") + edge + " turned";
        const std::string upright = std::string("ours ") + edge + " upright";
        const std::string keptTurned = std::string("ours kept ") + edge + " turned";
        const std::string keptUpright = std::string("ours kept ") + edge + " upright";
        std::printf("%-12s ours turned / upright (goal <= 1.05): whole process %.2f wall, %.2f cpu; "
                    "first rendition %.2f wall, %.2f cpu; kept buffers %.2f wall, %.2f cpu\n",
                    edge, wallRatio(turned, upright),
                    ratio(turned, &Run::process, upright, &Run::process, &Timing::cpu),
                    ratio(turned, &Run::rendition, upright, &Run::rendition, &Timing::wall),
                    ratio(turned, &Run::rendition, upright, &Run::rendition, &Timing::cpu),
                    ratio(keptTurned, &Run::rendition, keptUpright, &Run::rendition, &Timing::wall),
                    ratio(keptTurned, &Run::rendition, keptUpright, &Run::rendition, &Timing::cpu));
    }
    return 0;
}
