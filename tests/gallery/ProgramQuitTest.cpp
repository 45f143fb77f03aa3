#include "gallery/fixtures/HeldFavorite.h"
#include "gallery/fixtures/PairedFavorite.h"
#include "gallery/fixtures/PrivateNetwork.h"
#include "gallery/fixtures/RealProgram.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/fixtures/TestImages.h"
#include "network/favorites/FavoriteAction.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/FakeSessionStartPage.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace {

QString newFavoriteId() {
    return QUuid::createUuid().toString(QUuid::Id128);
}

qsizetype tracesStartingWith(const LogCapture& log, const QString& prefix) {
    return std::count_if(log.records().begin(), log.records().end(), [&](const LogRecord& record) {
        return record.loggerName == QLatin1String("GallerySession") &&
               record.message.startsWith(QStringLiteral("[Gallery] ") + prefix);
    });
}

} // namespace

// The system's request to quit (SIGTERM) reaching the running program while it shows a slideshow ends
// the show on its source. The program runs as users run it, in a profile of its own that pairs it with
// the test's installation, which starts the show. The source's clock stands still, so neither its state
// poll nor its give-up can end the show: only the program's word can.
TEST(ProgramQuit, quittingTheProgramDuringAShowEndsItOnTheSource) {
    if (!PrivateNetwork::inside()) {
        PrivateNetwork::runThisTestInside();
        return;
    }
    LogCapture log;
    auto clock = std::make_shared<FakeClock>();
    SessionWorld world(clock);
    TestInstallation& source = *world.source.installation;
    GallerySessionController& controller = world.source.controller();

    const QString sourcesIdOfProgram = newFavoriteId();
    const QString programsIdOfSource = newFavoriteId();
    const TestIdentity& programIdentity = TestIdentity::charlie();
    RealProgram program({&programIdentity,
                         QStringLiteral("Charlie"),
                         TestInstallation::freePort(),
                         {pairedFavorite(programsIdOfSource, sourcesIdOfProgram, source.fingerprint(),
                                         source.name(), source.port())}});
    test::waitFor(source.favorites().dispatch(UpsertFavoriteAction{
        pairedFavorite(sourcesIdOfProgram, programsIdOfSource, programIdentity.fingerprint,
                       QStringLiteral("Charlie"), program.device().port)}));

    program.start();
    ASSERT_TRUE(processEventsUntil(
        [&] {
            return test::waitFor(source.registry().probeAddress(QStringLiteral("127.0.0.1"),
                                                                program.device().port,
                                                                programIdentity.fingerprint))
                .has_value();
        },
        60'000))
        << program.output().toStdString();
    // The show starts once the program's first scan has reached its favourite, this source, as after any
    // ordinary start; the next test quits while that scan still waits.
    ASSERT_TRUE(processEventsUntil(
        [&] { return program.output().contains(QStringLiteral("[NearbyDevices] Requesting 127.0.0.1")); },
        60'000))
        << program.output().toStdString();

    auto page = std::make_shared<FakeSessionStartPage>();
    const QList<GalleryItem> photos{
        world.fileItem(QStringLiteral("one.jpg"), testimages::encode(testimages::halves(64, 48))),
        world.fileItem(QStringLiteral("two.jpg"), testimages::encode(testimages::halves(48, 64)))};
    test::waitFor(controller.startOutgoingSession(page, photos, program.device()));
    ASSERT_TRUE(processEventsUntil(
        [&] {
            const std::optional<OutgoingGallerySession>& outgoing = controller.state().outgoing;
            return !outgoing || outgoing->phase == QLatin1String("ready");
        },
        60'000));
    ASSERT_TRUE(controller.state().outgoing)
        << page->errors.join(QLatin1Char('\n')).toStdString() << program.output().toStdString();

    program.terminate();
    EXPECT_TRUE(processEventsUntil([&] { return !controller.state().outgoing; }, 60'000))
        << program.output().toStdString();
    EXPECT_TRUE(world.source.networkLog().contains(
        QStringLiteral("[Gallery] STOP outgoing device=\"Charlie\" reason=display")));
    ASSERT_TRUE(program.waitForExit()) << program.output().toStdString();
    EXPECT_TRUE(program.exitedNormally()) << program.output().toStdString();
    // The program's own log: it took the show and ended it.
    EXPECT_TRUE(
        program.output().contains(QStringLiteral("[Gallery] START incoming device=\"Alpha\" items=2")))
        << program.output().toStdString();
    EXPECT_TRUE(
        program.output().contains(QStringLiteral("[Gallery] STOP incoming device=\"Alpha\" reason=quit")))
        << program.output().toStdString();
    EXPECT_EQ(program.exitCode(), 0) << program.output().toStdString();
    // The remote control a user would now close, so that the start it belongs to can finish.
    world.source.pages->closeAll();

    // What the ready session set off on its own runs out before the installations go.
    processEventsUntil([&] {
        return tracesStartingWith(log, QStringLiteral("PREP first rendition")) > 0 &&
               tracesStartingWith(log, QStringLiteral("PREP recent write")) > 0;
    });
}

// A show accepted while the first scan still waits on a favourite that never finishes its answer, and
// the system's request to quit right after: the quit still ends the show on its source.
TEST(ProgramQuit, quittingDuringTheFirstScanEndsAnAcceptedShowOnTheSource) {
    if (!PrivateNetwork::inside()) {
        PrivateNetwork::runThisTestInside();
        return;
    }
    LogCapture log;
    auto clock = std::make_shared<FakeClock>();
    SessionWorld world(clock);
    TestInstallation& source = *world.source.installation;
    GallerySessionController& controller = world.source.controller();
    const TestIdentity& heldIdentity = TestIdentity::named(QStringLiteral("Bravo"));
    HeldFavorite held(heldIdentity, QStringLiteral("127.0.0.2"));
    FavoriteDevice heldFavorite = pairedFavorite(newFavoriteId(), newFavoriteId(), heldIdentity.fingerprint,
                                                 QStringLiteral("Bravo"), held.port());
    heldFavorite.ip = QStringLiteral("127.0.0.2");

    const QString sourcesIdOfProgram = newFavoriteId();
    const QString programsIdOfSource = newFavoriteId();
    const TestIdentity& programIdentity = TestIdentity::charlie();
    RealProgram program({&programIdentity,
                         QStringLiteral("Charlie"),
                         TestInstallation::freePort(),
                         {heldFavorite, pairedFavorite(programsIdOfSource, sourcesIdOfProgram,
                                                       source.fingerprint(), source.name(), source.port())}});
    test::waitFor(source.favorites().dispatch(UpsertFavoriteAction{
        pairedFavorite(sourcesIdOfProgram, programsIdOfSource, programIdentity.fingerprint,
                       QStringLiteral("Charlie"), program.device().port)}));

    program.start();
    ASSERT_TRUE(processEventsUntil([&] { return held.holdsARequest(); }, 60'000))
        << program.output().toStdString();

    auto page = std::make_shared<FakeSessionStartPage>();
    const QList<GalleryItem> photos{
        world.fileItem(QStringLiteral("one.jpg"), testimages::encode(testimages::halves(64, 48)))};
    test::waitFor(controller.startOutgoingSession(page, photos, program.device()));
    ASSERT_TRUE(processEventsUntil(
        [&] {
            const std::optional<OutgoingGallerySession>& outgoing = controller.state().outgoing;
            return !outgoing || outgoing->phase == QLatin1String("ready");
        },
        60'000));
    ASSERT_TRUE(controller.state().outgoing)
        << page->errors.join(QLatin1Char('\n')).toStdString() << program.output().toStdString();
    // The first scan still waits on the held favourite.
    ASSERT_TRUE(held.holdsARequest()) << program.output().toStdString();

    program.terminate();
    EXPECT_TRUE(processEventsUntil([&] { return !controller.state().outgoing; }, 60'000))
        << program.output().toStdString();
    EXPECT_TRUE(world.source.networkLog().contains(
        QStringLiteral("[Gallery] STOP outgoing device=\"Charlie\" reason=display")));
    ASSERT_TRUE(program.waitForExit()) << program.output().toStdString();
    EXPECT_TRUE(program.exitedNormally()) << program.output().toStdString();
    EXPECT_TRUE(
        program.output().contains(QStringLiteral("[Gallery] STOP incoming device=\"Alpha\" reason=quit")))
        << program.output().toStdString();
    EXPECT_EQ(program.exitCode(), 0) << program.output().toStdString();
    held.release();
    world.source.pages->closeAll();

    processEventsUntil([&] {
        return tracesStartingWith(log, QStringLiteral("PREP first rendition")) > 0 &&
               tracesStartingWith(log, QStringLiteral("PREP recent write")) > 0;
    });
}
