#include "gallery/fixtures/PrivateNetwork.h"
#include "gallery/fixtures/RealProgram.h"
#include "network/fixtures/TestInstallation.h"
#include "support/EventLoopWait.h"
#include "support/TestIdentity.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the command after it in a mount namespace of its own, with a file system of 1 MiB, filled up,
// mounted on the folder named first; nothing of it is seen outside, and it goes with the command.
QStringList onAFullFileSystem(const QString& folder) {
    return {QStringLiteral("unshare"),
            QStringLiteral("--mount"),
            QStringLiteral("--propagation"),
            QStringLiteral("private"),
            QStringLiteral("--"),
            QStringLiteral("sh"),
            QStringLiteral("-c"),
            QStringLiteral("mount -t tmpfs -o size=1m tmpfs \"$1\" || exit 90; "
                           "cat /dev/zero > \"$1/filler\" 2>/dev/null; shift; exec \"$@\""),
            QStringLiteral("sh"),
            folder};
}

std::optional<QString> fullFileSystemUnavailable() {
    QTemporaryDir folder;
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    QStringList command = onAFullFileSystem(folder.path()) + QStringList{QStringLiteral("true")};
    check.start(command.takeFirst(), command);
    // A safety net against a hung run, never a measure of time.
    if (check.waitForFinished(30'000) && check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0)
        return std::nullopt;
    return QStringLiteral("no file system of the test's own can be mounted here: ") +
           QString::fromUtf8(check.readAll()).trimmed();
}

// An X server of the test's own on a free display, drawn by the software GL driver.
class TestDisplay {
public:
    explicit TestDisplay(const QString& server) {
        process_.start(server, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                QStringLiteral("0"), QStringLiteral("1280x800x24"),
                                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // It writes the display's number once it takes connections.
        processEventsUntil(
            [this] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; }, 60'000);
        if (process_.canReadLine())
            name_ = QLatin1Char(':') + QString::fromLatin1(process_.readLine()).trimmed();
    }
    ~TestDisplay() {
        process_.terminate();
        if (!process_.waitForFinished(30'000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // ":<number>"; empty when the server did not start.
    const QString& name() const { return name_; }
    QString errors() { return QString::fromUtf8(process_.readAllStandardError()); }

private:
    QProcess process_;
    QString name_;
};

} // namespace

// The program started on a real display with its cache folder on a full file system: it says that the
// graphics driver's shader cache is off for the run, naming the driver's folder, and draws its window,
// takes requests and quits as on any start, where the driver's write to that folder used to end it with
// SIGBUS while it drew its first frames. The driver writes nothing there.
TEST(FullCacheDisk, theProgramRunsAndQuitsWithItsCacheFolderOnAFullFileSystem) {
    if (!PrivateNetwork::inside()) {
        PrivateNetwork::runThisTestInside();
        return;
    }
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (server.isEmpty())
        GTEST_SKIP() << "no Xvfb here";
    if (const std::optional<QString> reason = fullFileSystemUnavailable())
        GTEST_SKIP() << reason->toStdString();
    TestDisplay display(server);
    ASSERT_FALSE(display.name().isEmpty()) << display.errors().toStdString();

    RealProgram program(
        {&TestIdentity::charlie(), QStringLiteral("Charlie"), TestInstallation::freePort(), {}});
    const QString cache = QDir(program.home()).filePath(QStringLiteral("cache"));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    // Under the address sanitizer, two faults of system libraries that only a real X display brings out
    // are not the program's: the X keyboard library hands strndup an atom name that ends where its reply
    // ends, without a terminating NUL, which strict string checks read past; and the graphics driver,
    // unloaded at exit, leaves allocations that no module names any more. Every other test keeps both
    // checks on the program's own code.
    if (const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS"); !sanitizer.isEmpty())
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           sanitizer + QStringLiteral(":strict_string_checks=0:detect_leaks=0"));
    program.start(onAFullFileSystem(cache), environment);
    // Its window is up and drawn by the time its server takes requests.
    ASSERT_TRUE(processEventsUntil(
        [&] {
            return program.output().contains(QStringLiteral("[Server] Server started.")) ||
                   !program.isRunning();
        },
        60'000));
    ASSERT_TRUE(program.isRunning()) << (program.exitedNormally() ? "exited with " : "killed by signal ")
                                     << program.exitCode() << "\n"
                                     << program.output().toStdString();

    const QString driverFolder = QDir(cache).filePath(QStringLiteral("mesa_shader_cache"));
    EXPECT_TRUE(program.output().contains(
        QStringLiteral("[WARNING] [Init] Too little room for the graphics driver's shader cache in %1; it is "
                       "off for this run")
            .arg(driverFolder)))
        << program.output().toStdString();
    // Seen through the program's own view of the file systems: the full one is there, the driver's
    // folder is not.
    const QString programsView = QStringLiteral("/proc/%1/root").arg(program.processId());
    EXPECT_TRUE(QFileInfo::exists(programsView + QDir(cache).filePath(QStringLiteral("filler"))));
    EXPECT_FALSE(QFileInfo::exists(programsView + driverFolder));

    program.terminate();
    ASSERT_TRUE(program.waitForExit()) << program.output().toStdString();
    EXPECT_TRUE(program.exitedNormally()) << program.output().toStdString();
    EXPECT_EQ(program.exitCode(), 0) << program.output().toStdString();
}
