// A running session under load for 60 s: one source, a real installation on loopback, serves display
// renditions of camera-like photos to 64 display-like clients (each its own TLS connection with the
// display's client certificate, a pin on the source and the session's bearer token), while it sends its
// display 20 commands a second, in order, one after the other, as its command queue does. The display is
// a process of its own (SessionLoadDisplay), as it would be on another computer. The session is started
// for real: the source posts its request to the display, which accepts it, pages the item list and polls
// the source's health every 3 s by itself. The source's health is sampled every 100 ms twice: by the
// display through its own session client, and by a client process that sees the source's server
// without any installation's client work.
//
// A quiet stretch of 10 s comes first, with the same commands and health polls but no asset clients,
// so that the figures under load can be told from those of the machine at rest.
//
// Every command's reply must carry the state that the commands sent so far give, revision by revision,
// and the display must end with the last one's; the asset clients stop at the first answer other than
// 200. Prints the percentiles of the health answers and of the commands, the counts, the asset rate and
// the machine's load.

#include "bench/CameraLikeImage.h"
#include "bench/ProcessCpuTime.h"
#include "bench/session_route/RouteBenchMain.h"
#include "bench/session_route/RouteLoadClient.h"
#include "bench/session_route/SessionLoadDisplay.h"
#include "core/async/EventBoundary.h"
#include "gallery/fixtures/FakeGalleryHost.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/library/GalleryItem.h"
#include "gallery/media/BookmarkAccess.h"
#include "gallery/media/GalleryMediaProviders.h"
#include "gallery/media/GalleryRenditions.h"
#include "gallery/session/GallerySessionProvider.h"
#include "gallery/session/PresentationTransition.h"
#include "gallery/session/SessionAccept.h"
#include "gallery/session/SessionIdentifiers.h"
#include "gallery/session/SessionRequest.h"
#include "gallery/session/SessionRoutes.h"
#include "host/GalleryRenditionMaker.h"
#include "i18n/DeviceTypeNames.h"
#include "network/clients/ApiUrls.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/pairing/PairingProvider.h"
#include "network/pairing/PairingService.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "support/WaitFor.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int assetClients = 64;
constexpr double loadSeconds = 60;
// First the same commands and health polls without the asset clients, to tell what the load adds.
constexpr double quietSeconds = 10;
constexpr int commandsPerSecond = 20;
constexpr std::chrono::milliseconds healthInterval = SessionLoadDisplay::healthInterval;
// A third more items than the memory layer keeps, so that the disk layer answers too.
constexpr int itemCount = AssetBytesCache::entryLimit * 4 / 3;
// The photos' size: a phone camera's, whose renditions the first pass of the clients makes.
constexpr int photoWidth = 4000;
constexpr int photoHeight = 3000;

using SteadyClock = std::chrono::steady_clock;

double millisecondsBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

QByteArray cameraJpeg() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    writer.write(cameraLikeImage(photoWidth, photoHeight));
    return bytes;
}

struct Percentiles {
    double mean = 0, p50 = 0, p95 = 0, p99 = 0, max = 0;
};

// Nearest-rank percentiles.
Percentiles percentilesOf(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const auto rank = [&](double p) {
        const auto index = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size()))) - 1;
        return values[std::min(index, values.size() - 1)];
    };
    double sum = 0;
    for (const double value : values)
        sum += value;
    return Percentiles{sum / static_cast<double>(values.size()), rank(0.50), rank(0.95), rank(0.99),
                       values.back()};
}

void printRow(const char* name, const std::vector<double>& values) {
    const Percentiles p = percentilesOf(values);
    std::printf("%-36s %6zu %9.2f %9.2f %9.2f %9.2f %9.2f\n", name, values.size(), p.mean, p.p50, p.p95,
                p.p99, p.max);
}

QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromUtf8(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Runs the event loop, asleep between events, until `done` holds (looked at every 10 ms) or `limitMs`
// passed; a spinning wait would take a core from the servers it measures.
bool runLoopUntil(const std::function<bool()>& done, int limitMs) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    check.start(10);
    if (!done())
        loop.exec();
    return done();
}

// CPU seconds of the finished client processes (the asset clients and the health poller).
double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The command a source sends as its `index`th: jumps, steps, interval, transition and loop changes in
// turn, each leaving a trace in the state, so that a lost or swapped command shows in the next reply.
Json commandAt(int index) {
    static const std::array<const char*, 5> transitions{"slide", "fade", "zoom", "wipe", "none"};
    const int round = index / 6;
    Json command = Json::object();
    Json value = nullptr;
    switch (index % 6) {
    case 0:
        command["action"] = "jump";
        value = (index * 37) % itemCount;
        break;
    case 1:
        command["action"] = "next";
        break;
    case 2:
        command["action"] = "interval";
        value = 3 + round % 58;
        break;
    case 3:
        command["action"] = "previous";
        break;
    case 4:
        command["action"] = "transition";
        value = transitions[static_cast<std::size_t>(round) % transitions.size()];
        break;
    default:
        command["action"] = "loop";
        value = round % 2 == 1;
        break;
    }
    command["value"] = value;
    return command;
}

// The source: a whole installation whose host answers renditions with the host's own maker, as the
// host's channel handler does, and resolves its files' bookmarks as paths.
class LoadSource {
public:
    LoadSource() {
        host_.resolveBookmarksAsPaths();
        host_.answer(QStringLiteral("createGalleryRendition"), [this](const QVariantMap& arguments,
                                                                      MethodChannel::Respond respond) {
            maker_.make(arguments.value(QStringLiteral("path")).toString(),
                        arguments.value(QStringLiteral("maxEdge")).toLongLong(),
                        arguments.value(QStringLiteral("quality")).toLongLong(), std::move(respond));
        });
        auto store = std::make_shared<FakePreferenceStore>();
        // The quick scan after an end must not announce on the network.
        store->seed(PreferenceKey::multicastScan, false);
        store->seed(PreferenceKey::mdnsScan, false);
        std::vector<ProviderOverride> overrides;
        overrides.push_back(overrideProvider<WakeLock>(wakeLockProvider, std::make_shared<FakeWakeLock>()));
        overrides.push_back(
            overrideProvider<SessionPages>(sessionPagesProvider, std::make_shared<FakeSessionPages>()));
        overrides.push_back(
            overrideProvider(bookmarkAccessProvider, std::make_shared<BookmarkAccess>(host_.client())));
        overrides.push_back(overrideProvider(
            galleryRenditionsProvider,
            std::make_shared<GalleryRenditions>(std::make_shared<HostChannelClient>(host_.client()))));
        installation = std::make_unique<TestInstallation>(
            TestInstallation::Options{QStringLiteral("Alpha"), {}, store, std::move(overrides)});
        installation->start();
    }

    ~LoadSource() { installation->stop(); }

    GallerySessionController& controller() { return installation->container().get(gallerySessionProvider); }

    // Introduces this source to the display at `port` and pairs with it, the display approving.
    Device pairWith(int port) {
        const std::optional<Device> met =
            test::waitFor(installation->registry().hello(QStringLiteral("127.0.0.1"), port));
        if (!met)
            throw std::runtime_error("the display did not answer the introduction");
        test::waitFor(installation->container().get(pairingProvider).pair(*met, true));
        return *met;
    }

    QList<GalleryItem> writeItems(const QByteArray& bytes, int count) {
        QList<GalleryItem> items;
        for (int i = 0; i < count; ++i) {
            const QString path =
                folder_.filePath(QStringLiteral("photo-%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
            RouteLoadClient::write(path, bytes);
            GalleryItem item;
            item.displayName = QFileInfo(path).fileName();
            item.path = path;
            item.bookmarkData = path;
            item.size = bytes.size();
            items << item;
        }
        return items;
    }

    // An established outgoing session to `display`, as the start publishes it once the display accepted.
    OutgoingGallerySession publishSession(const Device& display, const QList<GalleryItem>& items) {
        return SessionWorld::publishOutgoing(controller(), display, items);
    }

    std::unique_ptr<TestInstallation> installation;

private:
    FakeGalleryHost host_;
    GalleryRenditionMaker maker_;
    QTemporaryDir folder_;
};

// The display process, started from this program with "--display".
class DisplayProcess {
public:
    DisplayProcess() {
        process_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--display")});
        port = fields(QByteArrayLiteral("ready")).value(0).toInt();
    }

    ~DisplayProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5'000);
        }
    }

    void send(const QByteArray& line) { process_.write(line + '\n'); }

    // The words after `word` of the next line that begins with it.
    QList<QByteArray> fields(const QByteArray& word) {
        for (;;) {
            // Served from the event loop, since the display asks this process's server meanwhile.
            runLoopUntil(
                [this] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; },
                120'000);
            if (!process_.canReadLine())
                throw std::runtime_error("the display process failed: " +
                                         process_.readAllStandardError().toStdString());
            const QByteArray line = process_.readLine().trimmed();
            QList<QByteArray> words = line.split(' ');
            if (words.value(0) == word) {
                words.removeFirst();
                return words;
            }
        }
    }

    // What "finish" prints, up to its "state" line.
    struct Results {
        std::vector<double> health;
        int failures = 0;
        Json state;
    };
    Results finish() {
        send("finish");
        runLoopUntil([this] { return process_.state() == QProcess::NotRunning; }, 60'000);
        if (process_.state() != QProcess::NotRunning || process_.exitCode() != 0)
            throw std::runtime_error("the display process failed: " +
                                     process_.readAllStandardError().toStdString());
        Results results;
        for (const QByteArray& line : process_.readAllStandardOutput().split('\n')) {
            if (line.startsWith("health "))
                results.health.push_back(line.mid(7).toDouble());
            else if (line.startsWith("failures "))
                results.failures = line.mid(9).toInt();
            else if (line.startsWith("state "))
                results.state = parseJson(line.mid(6));
        }
        return results;
    }

    qint64 processId() const { return process_.processId(); }

    int port = 0;

private:
    QProcess process_;
};

// Posts the session request as the source's start does and gives the display's acceptance.
SessionAccept requestSession(LoadSource& source, const Device& display,
                             const OutgoingGallerySession& outgoing) {
    TestInstallation& installation = *source.installation;
    SessionRequest request;
    request.sessionId = outgoing.sessionId;
    request.pairId = *installation.favorites().findByFingerprint(display.fingerprint)->pairId;
    request.token = outgoing.token;
    request.sourcePort = installation.port();
    request.sourceFingerprint = installation.fingerprint();
    request.sourceAlias = installation.name();
    request.sourceDeviceType = deviceTypeDisplayName(DeviceType::Linux);
    request.itemCount = static_cast<int>(outgoing.assets.size());
    // Paused, so that every revision the display makes is one of the commands'.
    request.initialPresentation = InitialPresentation{.autoplay = false,
                                                      .intervalSeconds = 5,
                                                      .transitionType = SlideshowTransitionType::Slide,
                                                      .loop = true,
                                                      .shuffle = false,
                                                      .fullscreen = true};
    for (std::size_t index = 0; index < outgoing.assets.size() && index < 32; ++index)
        request.initialItems.append(SessionItemRef{outgoing.assets[index].first});

    const QUrl url = sessionApiUrl(installation.container().get(endpointFingerprintCacheProvider), display,
                                   QStringLiteral("/gallery/session"));
    const HttpResponse reply =
        test::waitFor(installation.container()
                          .get(apiClientsProvider)
                          .sessionClient->pinnedClient()
                          .send(HttpRequest::post(url, PeerPin::expect(display.fingerprint))
                                    .withBody(writeJson(request.toJson()), "application/json")));
    if (reply.status != 200)
        throw std::runtime_error("the display refused the session: " + reply.body.toStdString());
    return SessionAccept::fromJson(reply.json(), request.itemCount);
}

struct CommandRun {
    int sent = 0;
    int answered = 0;
    // Replies whose state was not the one the commands so far give.
    int outOfStep = 0;
    std::vector<int> refusals;
    // Commands that got no reply at all.
    int unanswered = 0;
    // From the moment each command was due to its reply, and from its sending to its reply.
    std::vector<double> fromDue;
    std::vector<double> roundTrip;
    PresentationState expected;
    std::optional<QString> firstProblem;
};

// Sends `count` commands in order, after those `run` holds, each when it is due (20 a second) or, when
// the last one took longer, right after it: one at a time, as the source's command queue does.
QCoro::Task<> sendCommands(TestInstallation* source, Device display, OutgoingGallerySession session,
                           int count, CommandRun* run) {
    const SteadyClock::time_point start = SteadyClock::now();
    const int first = run->sent;
    for (int index = first; index < first + count; ++index) {
        const SteadyClock::time_point due =
            start + (index - first) * std::chrono::milliseconds(1000 / commandsPerSecond);
        if (SteadyClock::now() < due)
            co_await QCoro::sleepFor(due - SteadyClock::now());
        const Json command = commandAt(index);
        const QUrl url = sessionApiUrl(source->container().get(endpointFingerprintCacheProvider), display,
                                       QStringLiteral("/gallery/session/") + session.sessionId +
                                           QStringLiteral("/command"));
        const HttpRequest request = HttpRequest::post(url, PeerPin::expect(display.fingerprint))
                                        .withHeader("authorization", "Bearer " + session.token.toUtf8())
                                        .withBody(writeJson(command), "application/json");
        const SteadyClock::time_point sent = SteadyClock::now();
        ++run->sent;
        std::optional<HttpResponse> reply;
        try {
            QCoro::Task<HttpResponse> sending =
                source->container().get(apiClientsProvider).sessionClient->pinnedClient().send(request);
            reply = co_await std::move(sending);
        } catch (const HttpClientError& error) {
            // No reply: whether the display applied it shows in the next reply's revision.
            ++run->unanswered;
            if (!run->firstProblem)
                run->firstProblem = QStringLiteral("command %1 got no reply: %2")
                                        .arg(index)
                                        .arg(QString::fromUtf8(error.what()));
            continue;
        }
        const SteadyClock::time_point answered = SteadyClock::now();
        // A coarse timer may wake a little before the due time.
        run->fromDue.push_back(millisecondsBetween(std::min(due, sent), answered));
        run->roundTrip.push_back(millisecondsBetween(sent, answered));
        if (reply->status != 200) {
            run->refusals.push_back(reply->status);
            if (!run->firstProblem)
                run->firstProblem = QStringLiteral("command %1 answered %2: %3")
                                        .arg(index)
                                        .arg(reply->status)
                                        .arg(QString::fromUtf8(reply->body));
            continue;
        }
        ++run->answered;
        if (const std::optional<PresentationState> next =
                PresentationTransition::afterCommand(run->expected, itemCount, command, false, {}))
            run->expected = *next;
        const PresentationState got = PresentationState::fromJson(reply->json()["state"], itemCount);
        if (!(got == run->expected)) {
            ++run->outOfStep;
            if (!run->firstProblem)
                run->firstProblem = QStringLiteral("command %1 (%2): revision %3 where %4 was due")
                                        .arg(index)
                                        .arg(QString::fromUtf8(writeJson(command)))
                                        .arg(got.revision)
                                        .arg(run->expected.revision);
            // Later replies are compared with what the display says, so that one slip counts once.
            run->expected = got;
        }
    }
}

std::vector<double> millisecondsOfLines(const QByteArray& output) {
    std::vector<double> values;
    for (const QByteArray& line : output.split('\n'))
        if (!line.trimmed().isEmpty())
            values.push_back(line.trimmed().toDouble() / 1e3);
    return values;
}

void startClient(QProcess& process, const QStringList& arguments) {
    process.start(QStringLiteral(VISTRELA_ROUTE_LOAD), arguments);
    if (!process.waitForStarted(10'000))
        throw std::runtime_error("a client did not start");
}

// One stretch of the run: the health poller, the commands and, when `assets` is set, the asset
// clients, all for the same seconds.
struct Phase {
    std::vector<double> clientHealth;
    std::vector<double> commandFromDue;
    std::vector<double> commandRoundTrip;
    RouteLoadClient::Load assets;
    double seconds = 0;
    double sourceCpu = 0;
    double displayCpu = 0;
    double clientCpu = 0;
    QString loadBefore;
    QString loadAfter;
};

struct Run {
    LoadSource* source;
    DisplayProcess* display;
    Device displayDevice;
    OutgoingGallerySession session;
    const RouteLoadClient* files;
    QString pathsFile;
    CommandRun commands;

    Phase phase(double seconds, bool assets) {
        Phase phase;
        phase.loadBefore = loadAverage();
        const int port = source->installation->port();
        const QString pin = source->installation->fingerprint();
        const QString healthPath =
            SessionRoutes::basePath + QLatin1Char('/') + session.sessionId + QStringLiteral("/health");
        const double cpuBefore = cpuSeconds(QCoreApplication::applicationPid());
        const double displayCpuBefore = cpuSeconds(display->processId());
        const double clientCpuBefore = childrenCpuSeconds();
        const std::size_t firstCommand = commands.fromDue.size();
        const SteadyClock::time_point start = SteadyClock::now();

        QProcess assetLoad, poller;
        if (assets) {
            display->send("sample " + QByteArray::number(seconds));
            startClient(assetLoad,
                        files->arguments(QStringLiteral("load"), port, pin, session.token) +
                            QStringList{pathsFile, QString::number(assetClients), QString::number(seconds)});
        }
        startClient(poller, files->arguments(QStringLiteral("poll"), port, pin, session.token) +
                                QStringList{healthPath, QString::number(healthInterval.count()),
                                            QString::number(seconds)});
        bool commanded = false;
        std::optional<QString> failure;
        const auto commanding = [&]() -> QCoro::Task<> {
            QCoro::Task<> task = sendCommands(source->installation.get(), displayDevice, session,
                                              static_cast<int>(seconds) * commandsPerSecond, &commands);
            co_await std::move(task);
            commanded = true;
        };
        runGuarded(commanding(),
                   [&failure](std::exception_ptr error) { failure = describeException(error); });
        runLoopUntil(
            [&] {
                return failure || (commanded && assetLoad.state() == QProcess::NotRunning &&
                                   poller.state() == QProcess::NotRunning);
            },
            static_cast<int>(seconds * 1000) + 120'000);
        if (failure)
            throw std::runtime_error("the commands failed: " + failure->toStdString());
        if (!commanded)
            throw std::runtime_error("the commands did not end");

        phase.seconds = millisecondsBetween(start, SteadyClock::now()) / 1e3;
        phase.sourceCpu = cpuSeconds(QCoreApplication::applicationPid()) - cpuBefore;
        phase.displayCpu = cpuSeconds(display->processId()) - displayCpuBefore;
        phase.clientCpu = childrenCpuSeconds() - clientCpuBefore;
        phase.loadAfter = loadAverage();
        if (poller.exitCode() != 0)
            throw std::runtime_error("the health poller failed: " +
                                     poller.readAllStandardError().toStdString());
        phase.clientHealth = millisecondsOfLines(poller.readAllStandardOutput());
        phase.commandFromDue.assign(commands.fromDue.begin() + static_cast<std::ptrdiff_t>(firstCommand),
                                    commands.fromDue.end());
        phase.commandRoundTrip.assign(commands.roundTrip.begin() + static_cast<std::ptrdiff_t>(firstCommand),
                                      commands.roundTrip.end());
        if (assets) {
            const QRegularExpressionMatch match =
                QRegularExpression(QStringLiteral("requests (\\d+) bytes (\\d+) seconds ([0-9.]+)"))
                    .match(QString::fromUtf8(assetLoad.readAllStandardOutput()));
            if (assetLoad.exitCode() != 0 || !match.hasMatch())
                throw std::runtime_error("the asset clients failed: " +
                                         assetLoad.readAllStandardError().toStdString());
            phase.assets = RouteLoadClient::Load{match.captured(1).toDouble(), match.captured(2).toDouble(),
                                                 match.captured(3).toDouble()};
        }
        return phase;
    }
};

void printCpu(const Phase& phase) {
    std::printf("CPU seconds over %.1f s: source %.1f (%.0f%% of one core), display %.1f, client processes "
                "%.1f; load average %s before, %s after\n",
                phase.seconds, phase.sourceCpu, phase.sourceCpu / phase.seconds * 100, phase.displayCpu,
                phase.clientCpu, qPrintable(phase.loadBefore), qPrintable(phase.loadAfter));
}

int run(const QTemporaryDir& work) {
    const QDir root(work.path());
    LoadSource source;
    DisplayProcess displayProcess;
    const Device display = source.pairWith(displayProcess.port);
    const QByteArray photo = cameraJpeg();
    const OutgoingGallerySession session =
        source.publishSession(display, source.writeItems(photo, itemCount));
    const SessionAccept accepted = requestSession(source, display, session);
    displayProcess.send("listed");
    displayProcess.fields("listed");
    const int edge = accepted.displayEdge;

    QStringList assetPaths;
    for (const auto& [opaqueId, item] : session.assets)
        assetPaths << SessionRoutes::basePath + QLatin1Char('/') + session.sessionId +
                          QStringLiteral("/assets/") + opaqueId +
                          QStringLiteral("?variant=display&edge=%1").arg(edge);
    const QString pathsFile = root.filePath(QStringLiteral("asset-paths.txt"));
    RouteLoadClient::write(pathsFile, assetPaths.join(QLatin1Char('\n')).toUtf8());
    const TestIdentity& displayIdentity = TestIdentity::named(QStringLiteral("Bravo"));
    const RouteLoadClient files(root, displayIdentity.certificatePem, displayIdentity.privateKeyPem);

    std::printf("%d photos of %lld bytes (%dx%d), display renditions at edge %d; %d asset clients, %d "
                "commands/s, health every %lld ms; %.0f s without the asset clients, then %.0f s with them; "
                "%d CPUs\n",
                itemCount, static_cast<long long>(photo.size()), photoWidth, photoHeight, edge, assetClients,
                commandsPerSecond, static_cast<long long>(healthInterval.count()), quietSeconds, loadSeconds,
                QThread::idealThreadCount());
    std::fflush(stdout);

    Run run{&source, &displayProcess, display, session, &files, pathsFile, {}};
    run.commands.expected = accepted.state;
    const Phase quiet = run.phase(quietSeconds, false);
    GallerySessionController& controller = source.controller();
    const RenditionCacheCounters renditionsBefore = controller.renditionCounters();
    const Phase loaded = run.phase(loadSeconds, true);
    const CommandRun& commands = run.commands;
    // The display's last report reaches the source on its own; give it a moment.
    runLoopUntil(
        [&] {
            return !controller.state().outgoing ||
                   controller.state().outgoing->state.revision >= commands.expected.revision;
        },
        5'000);
    // Read before the display ends, which ends the source's session too.
    if (!controller.state().outgoing)
        throw std::runtime_error("the source's session ended during the run");
    const RenditionCacheCounters renditions = controller.renditionCounters();
    const int sourceRevision = controller.state().outgoing->state.revision;
    const DisplayProcess::Results displayResults = displayProcess.finish();

    const PresentationState finalState = PresentationState::fromJson(displayResults.state, itemCount);
    const int revisions = finalState.revision - accepted.state.revision;
    const bool finalMatches = finalState == commands.expected && commands.outOfStep == 0;

    std::printf("\n%-36s %6s %9s %9s %9s %9s %9s\n", "milliseconds", "n", "mean", "p50", "p95", "p99", "max");
    printRow("quiet: health, client process", quiet.clientHealth);
    printRow("quiet: command, due to reply", quiet.commandFromDue);
    printRow("quiet: command, sent to reply", quiet.commandRoundTrip);
    printRow("load: health, display's client", displayResults.health);
    printRow("load: health, client process", loaded.clientHealth);
    printRow("load: command, due to reply", loaded.commandFromDue);
    printRow("load: command, sent to reply", loaded.commandRoundTrip);
    std::printf("\nhealth failures (display's client): %d\n", displayResults.failures);
    std::printf(
        "commands sent %d, answered 200 %d, refused %zu, unanswered %d, replies out of step %d; display "
        "revision +%d; final state %s the last command's; source's copy at revision %d of %d\n",
        commands.sent, commands.answered, commands.refusals.size(), commands.unanswered, commands.outOfStep,
        revisions, finalMatches ? "matches" : "does NOT match", sourceRevision, finalState.revision);
    if (commands.firstProblem)
        std::printf("first problem: %s\n", qPrintable(*commands.firstProblem));
    std::printf("asset fetches %.0f in %.1f s: %.1f/s, %.1f MB/s\n", loaded.assets.requests,
                loaded.assets.seconds, loaded.assets.requests / loaded.assets.seconds,
                loaded.assets.bytes / loaded.assets.seconds / 1e6);
    std::printf("rendition lookups: memory hits %d, misses %d; disk hits %d, misses %d\n",
                renditions.memoryHits - renditionsBefore.memoryHits,
                renditions.memoryMisses - renditionsBefore.memoryMisses,
                renditions.diskHits - renditionsBefore.diskHits,
                renditions.diskMisses - renditionsBefore.diskMisses);
    std::printf("quiet: ");
    printCpu(quiet);
    std::printf("load: ");
    printCpu(loaded);
    const bool commandsHeld =
        commands.answered == commands.sent && revisions == commands.sent && finalMatches;
    const bool healthHeld =
        percentilesOf(loaded.clientHealth).p99 <= 100 && percentilesOf(displayResults.health).p99 <= 100;
    std::printf("goal: commands in order and none lost %s; health p99 <= 100 ms under load %s\n",
                commandsHeld ? "met" : "MISSED", healthHeld ? "met" : "MISSED");

    test::waitFor(controller.endOutgoingSession(
        GallerySessionController::EndOutgoing{.notifyDisplay = false, .rescan = false}));
    return commandsHeld && healthHeld ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--display") == 0) {
        QCoreApplication application(argc, argv);
        return SessionLoadDisplay().run();
    }
    return runRouteBench(argc, argv, run);
}
