// Serves a 0.5 MB and a 1.8 MB JPEG over HTTPS on loopback from our server and from nginx (a single
// process, like our single event loop, with the same certificate), drives each with wrk over 8 kept-alive
// connections and prints the median requests per second of three rounds and our share of nginx's.

#include "bench/MachineCores.h"
#include "bench/NginxConfig.h"
#include "bench/ProcessCpuTime.h"
#include "core/async/SystemClock.h"
#include "network/server/HttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <sched.h>
#include <stdexcept>
#include <vector>

namespace {

// One file to serve: its name is both the URL path and the key in the result table, and its size
// is in bytes.
struct Asset {
    const char* name;
    qsizetype size;
};

// BM_Serve picks an entry by index, so an entry added here also needs its own Arg in the
// registration below; without one, its row in the final table shows zeros.
const Asset assets[] = {{"half.jpg", 512 * 1024}, {"large.jpg", 1800 * 1024}};
constexpr int connections = 8;
const QString duration = QStringLiteral("5s");
// An odd count lets the median be a value that was really measured: with 3 rounds it is the second
// of the sorted values.
constexpr int rounds = 3;

struct Result {
    double ours = 0;
    double nginx = 0;
    double oursCpuMicroseconds = 0;
    double nginxCpuMicroseconds = 0;
};

// Members are destroyed in reverse order, so the nginx process and our server are gone before the
// temporary directory holding their files is removed.
struct Fixture {
    QTemporaryDir dir;
    std::map<QString, QByteArray> files;
    quint16 ourPort = 0;
    quint16 nginxPort = 0;
    std::unique_ptr<HttpServer> server;
    QProcess nginx;
    std::map<std::string, Result> results;

    QString path(const QString& name) const { return dir.filePath(name); }
};

// Points to a local of main, which sets it before setUp and before the benchmarks run; the
// functions here use it without a null check.
Fixture* fixture = nullptr;

// Bytes that start and end like a JPEG; what matters here is their size.
QByteArray jpegLike(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(42);
    // Fills whole 32-bit words, so 524288 bytes take 131072 of them. The fixed seed gives the same
    // content in each run, and the size must be at least 4 to keep the two markers apart.
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    bytes[0] = char(0xFF);
    bytes[1] = char(0xD8);
    bytes[size - 2] = char(0xFF);
    bytes[size - 1] = char(0xD9);
    return bytes;
}

// Both servers run on the same one core (our server is this process), and wrk on the others, so that
// each server gets the same share of a machine that may be busy with other work.
QString serverCpu() {
    return QString::number(machineCores(2) - 1);
}
QString clientCpus() {
    return QStringLiteral("0-%1").arg(machineCores(2) - 2);
}

// Child processes inherit the affinity, so this must run before nginx is started to put it on the
// same core. wrk would inherit it too, which is why measure starts it through taskset.
void pinThisProcessToTheServerCpu() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    CPU_SET(serverCpu().toInt(), &cpus);
    sched_setaffinity(0, sizeof(cpus), &cpus);
}

// Port 0 makes the system choose an unused port; the probe closes on return so that the server can
// bind it.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

void run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60'000) || process.exitCode() != 0)
        throw std::runtime_error(program.toStdString() +
                                 " failed: " + process.readAllStandardError().toStdString());
}

// The bytes are taken by value so that the coroutine's frame owns a reference to them for as long
// as the answer needs it. QByteArray shares its data, so no megabytes are copied per request.
QCoro::Task<ServerResponse> serveFile(QByteArray bytes, ServerRequest) {
    co_return ServerResponse::bytes(200, "image/jpeg", bytes);
}

// Needs the files map and nginxPort to be filled in first. Each QFile is closed, and so flushed,
// at the end of its scope, before nginx is started.
void writeNginxConfig() {
    const QString root = fixture->dir.path();
    QDir(root).mkpath(QStringLiteral("www"));
    QDir(root).mkpath(QStringLiteral("temp"));
    for (const auto& [name, bytes] : fixture->files) {
        QFile file(fixture->path(QStringLiteral("www/") + name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    const QString config =
        nginxTlsConfig(root, fixture->nginxPort, QStringLiteral("cert.pem"), QStringLiteral("key.pem"));
    QFile file(fixture->path(QStringLiteral("nginx.conf")));
    file.open(QIODevice::WriteOnly);
    file.write(config.toUtf8());
}

void setUp() {
    // QTemporaryDir gives access to its owner only, but nginx started as root may serve files
    // under another user, who must be able to enter and read this directory.
    QFile::setPermissions(fixture->dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                   QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                                   QFileDevice::ExeGroup);
    for (const Asset& asset : assets)
        fixture->files[QString::fromLatin1(asset.name)] = jpegLike(asset.size);
    // The -nodes option leaves the key unencrypted, so it can be loaded without a passphrase.
    run(QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
         QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
         fixture->path(QStringLiteral("key.pem")), QStringLiteral("-out"),
         fixture->path(QStringLiteral("cert.pem")), QStringLiteral("-days"), QStringLiteral("1"),
         QStringLiteral("-subj"), QStringLiteral("/CN=bench")});

    QFile keyFile(fixture->path(QStringLiteral("key.pem")));
    QFile certificateFile(fixture->path(QStringLiteral("cert.pem")));
    keyFile.open(QIODevice::ReadOnly);
    certificateFile.open(QIODevice::ReadOnly);
    const TlsIdentity identity{QSslKey(keyFile.readAll(), QSsl::Rsa),
                               QSslCertificate(certificateFile.readAll())};

    auto router = std::make_shared<HttpRouter>();
    for (const auto& [name, bytes] : fixture->files) {
        const QByteArray body = bytes;
        // The lambda is no coroutine itself: it hands its captured body to serveFile, whose frame
        // then holds its own reference.
        router->get(QLatin1Char('/') + name,
                    [body](ServerRequest request) { return serveFile(body, std::move(request)); });
    }
    fixture->ourPort = freePort();
    fixture->server = std::make_unique<HttpServer>(router, std::make_shared<SystemClock>());
    fixture->server->listen(QHostAddress::LocalHost, fixture->ourPort, identity);

    // Asked for only once our server is listening, so the system cannot hand out the same port
    // twice.
    fixture->nginxPort = freePort();
    writeNginxConfig();
    fixture->nginx.start(QStringLiteral("nginx"),
                         {QStringLiteral("-p"), fixture->dir.path(), QStringLiteral("-c"),
                          fixture->path(QStringLiteral("nginx.conf"))});
    // A started process may not be accepting connections yet, hence the separate wait on the port.
    if (!fixture->nginx.waitForStarted(10'000))
        throw std::runtime_error("nginx did not start");
    waitForNginx(fixture->nginxPort);
}

struct Measurement {
    double requestsPerSecond = 0;
    // Server CPU time per answer, which the machine's other load does not change much.
    double cpuMicrosecondsPerRequest = 0;
};

// Runs wrk against the URL while this thread's event loop serves.
Measurement measure(quint16 port, qint64 serverPid, const char* file) {
    // Read before wrk starts and again after it ends, so the difference covers the TLS handshakes
    // as well as the answers.
    const double cpuBefore = cpuSeconds(serverPid);
    QProcess wrk;
    QEventLoop loop;
    QObject::connect(&wrk, &QProcess::finished, &loop, &QEventLoop::quit);
    wrk.start(QStringLiteral("taskset"),
              {QStringLiteral("-c"), clientCpus(), QStringLiteral("wrk"), QStringLiteral("-t4"),
               QStringLiteral("-c%1").arg(connections), QStringLiteral("-d") + duration,
               QStringLiteral("https://127.0.0.1:%1/%2").arg(port).arg(QLatin1String(file))});
    // Blocking in waitForFinished instead would stop our own server from answering, since it runs
    // on this event loop.
    loop.exec();
    const QString output = QString::fromUtf8(wrk.readAllStandardOutput());
    const QRegularExpressionMatch rate =
        QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(output);
    const QRegularExpressionMatch count =
        QRegularExpression(QStringLiteral("([0-9]+) requests in")).match(output);
    const double cpuUsed = cpuSeconds(serverPid) - cpuBefore;
    // wrk prints these lines only when there were failures, and still reports a rate, which would
    // then count error answers or lost connections.
    if (!rate.hasMatch() || output.contains(QStringLiteral("Non-2xx")) ||
        output.contains(QStringLiteral("Socket errors")))
        throw std::runtime_error("wrk reported: " + output.toStdString());
    const double requests = count.captured(1).toDouble();
    // For example, 2.5 s of CPU time over 5000 requests gives 500 microseconds each.
    return Measurement{rate.captured(1).toDouble(), requests > 0 ? cpuUsed * 1e6 / requests : 0};
}

// Sorts its own copy and needs at least one value: {900, 700, 800} gives 800. An even count would
// give the upper of the two middle values.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Rounds alternate between the two servers, so that a change in the machine's load hits both alike.
void BM_Serve(benchmark::State& state) {
    const Asset& asset = assets[state.range(0)];
    // Each series gets its own median, so the rate and the CPU time in one result may come from
    // different rounds.
    std::vector<double> oursRate, nginxRate, oursCpu, nginxCpu;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            const Measurement ours =
                measure(fixture->ourPort, QCoreApplication::applicationPid(), asset.name);
            const Measurement nginx = measure(fixture->nginxPort, fixture->nginx.processId(), asset.name);
            oursRate.push_back(ours.requestsPerSecond);
            nginxRate.push_back(nginx.requestsPerSecond);
            oursCpu.push_back(ours.cpuMicrosecondsPerRequest);
            nginxCpu.push_back(nginx.cpuMicrosecondsPerRequest);
        }
        // Manual timing needs a value for each iteration; this one is a constant, so the time
        // reported carries no information and the counters hold the results.
        state.SetIterationTime(1.0);
    }
    const Result result{median(oursRate), median(nginxRate), median(oursCpu), median(nginxCpu)};
    state.counters["ours_rps"] = result.ours;
    state.counters["nginx_rps"] = result.nginx;
    state.counters["ratio"] = result.nginx > 0 ? result.ours / result.nginx : 0.0;
    state.SetLabel(asset.name);
    fixture->results[asset.name] = result;
}

// A single iteration already makes six wrk runs of 5 s, about 30 s per file, so the library must
// not choose a count itself.
BENCHMARK(BM_Serve)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    pinThisProcessToTheServerCpu();
    // Declared after the application object, so that its Qt members are destroyed while that still
    // exists.
    Fixture instance;
    fixture = &instance;
    setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-10s %12s %12s %7s %16s %16s %7s\n", "file", "ours req/s", "nginx req/s", "ratio",
                "ours CPU us/req", "nginx CPU us/req", "ratio");
    for (const Asset& asset : assets) {
        // A file whose benchmark was filtered out on the command line gets a default entry here
        // and prints as zeros.
        const Result& r = instance.results[asset.name];
        // The second ratio is inverted so that above 1 favours our server in both: 100 us for
        // nginx against 80 us for ours prints 1.25.
        std::printf("%-10s %12.1f %12.1f %7.2f %16.1f %16.1f %7.2f\n", asset.name, r.ours, r.nginx,
                    r.nginx > 0 ? r.ours / r.nginx : 0.0, r.oursCpuMicroseconds, r.nginxCpuMicroseconds,
                    r.oursCpuMicroseconds > 0 ? r.nginxCpuMicroseconds / r.oursCpuMicroseconds : 0.0);
    }
    std::printf("(ratio: ours / nginx in requests per second; nginx / ours in CPU time per request)\n");
    // Gives nginx up to 5 s to exit on its own before the fixture's destructors run.
    instance.nginx.terminate();
    instance.nginx.waitForFinished(5'000);
    return 0;
}
