// The source of the slideshow that scripts/screenshots shows: a whole installation on loopback TLS, paired
// with the profile of a display that the script then starts under Xvfb, where it starts a show of the given
// photos.
//   show_source <display-home> <display-port> <photo>...
// It writes the display's preferences below <display-home> and prints "profile-written", and
// "display-answers" once the display does. A line on its standard input then starts the show: it prints
// "show-started" once the display took it (or "show-failed: <reasons>" and ends with 1), and serves it until
// its standard input closes. Its clock stands still, so no poll or give-up of its own ends the show while the
// screenshot is taken.
#include "gallery/fixtures/PairedFavorite.h"
#include "gallery/fixtures/ProgramProfile.h"
#include "gallery/fixtures/SessionWorld.h"
#include "network/favorites/FavoriteAction.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/FakeSessionStartPage.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
#include <limits>
#include <unistd.h>

namespace {

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    // The source's own folders, away from the display's and the user's.
    QTemporaryDir sourceHome;
    qputenv("HOME", sourceHome.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (sourceHome.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (sourceHome.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (sourceHome.path() + QStringLiteral("/cache")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: show_source <display-home> <display-port> <photo>...\n");
        return 2;
    }
    const QString displayHome = arguments.at(1);
    const int displayPort = arguments.at(2).toInt();

    SessionWorld world(std::make_shared<FakeClock>());
    TestInstallation& source = *world.source.installation;
    const QString sourcesIdOfDisplay = QUuid::createUuid().toString(QUuid::Id128);
    const QString displaysIdOfSource = QUuid::createUuid().toString(QUuid::Id128);
    const TestIdentity& displayIdentity = TestIdentity::charlie();
    const QString displayAlias = QStringLiteral("Living Room");
    const ProgramProfile displayProfile{
        .identity = &displayIdentity,
        .alias = displayAlias,
        .port = displayPort,
        .favorites = {pairedFavorite(displaysIdOfSource, sourcesIdOfDisplay, source.fingerprint(),
                                     source.name(), source.port())},
    };
    displayProfile.writeTo(displayHome);
    const FavoriteDevice display = pairedFavorite(sourcesIdOfDisplay, displaysIdOfSource,
                                                  displayIdentity.fingerprint, displayAlias, displayPort);
    test::waitFor(source.favorites().dispatch(UpsertFavoriteAction{display}));
    QList<GalleryItem> photos;
    for (const QString& path : arguments.mid(3)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "show_source: cannot read %s\n", qPrintable(path));
            return 2;
        }
        photos.append(world.fileItem(QFileInfo(path).fileName(), file.readAll()));
    }
    say(QStringLiteral("profile-written"));

    Device displayDevice;
    displayDevice.ip = display.ip;
    displayDevice.port = displayPort;
    displayDevice.fingerprint = displayIdentity.fingerprint;
    displayDevice.alias = displayAlias;
    displayDevice.deviceType = DeviceType::Linux;
    const bool answered = processEventsUntil(
        [&] {
            return test::waitFor(
                       source.registry().probeAddress(display.ip, displayPort, displayIdentity.fingerprint))
                .has_value();
        },
        120'000);
    if (!answered) {
        say(QStringLiteral("show-failed: the display did not answer"));
        return 1;
    }
    say(QStringLiteral("display-answers"));
    bool startRequested = false;
    bool inputClosed = false;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            input.setEnabled(false);
            inputClosed = true;
            QCoreApplication::quit();
        } else {
            startRequested = true;
        }
    });
    processEventsUntil([&] { return startRequested || inputClosed; }, std::numeric_limits<int>::max());
    if (inputClosed)
        return 0;

    // The display takes a show once its first scan has met this source, a moment after it answers.
    GallerySessionController& controller = world.source.controller();
    QStringList failures;
    for (int attempt = 0; attempt < 30 && !controller.state().outgoing; ++attempt) {
        auto page = std::make_shared<FakeSessionStartPage>();
        test::waitFor(controller.startOutgoingSession(page, photos, displayDevice));
        processEventsUntil(
            [&] {
                const std::optional<OutgoingGallerySession>& outgoing = controller.state().outgoing;
                return !outgoing || outgoing->phase == QLatin1String("ready");
            },
            60'000);
        failures += page->errors;
        if (!controller.state().outgoing)
            processEventsUntil([] { return false; }, 1000);
    }
    if (!controller.state().outgoing) {
        say(QStringLiteral("show-failed: ") + failures.join(QStringLiteral("; ")));
        return 1;
    }
    say(QStringLiteral("show-started"));

    if (!inputClosed)
        QApplication::exec();
    world.source.pages->closeAll();
    return 0;
}
