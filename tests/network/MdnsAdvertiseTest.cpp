/*
 * Drives the advertising side of MdnsService against an in-memory DNS-SD backend and checks the
 * registrations it makes and the lines it logs. A test calls the service, then plays the daemon
 * through the backend: it completes or fails a held start, reports a name conflict, breaks the
 * stream, or makes the daemon go and come back. With autoCompleteStarts off, a start stays pending
 * until the test ends it, which is how overlapping calls are produced. What was asked for while
 * the daemon was away is remembered and started on its return, unless it was stopped in between.
 */
#include "core/async/EventBoundary.h"
#include "core/settings/SettingsNotifier.h"
#include "fakes/FakeDnsSd.h"
#include "fakes/QtPrinters.h"
#include "network/fixtures/DiscoveryWorld.h"
#include "network/mdns/MdnsProvider.h"
#include "network/mdns/MdnsService.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// The program's DNS-SD over a daemon in memory, for the device named "Desk" at 192.168.1.2.
class MdnsAdvertise : public ::testing::Test {
protected:
    // Lets registrations released with deleteLater go.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The world must stay the first member, since the two below are initialised from it. Members
    // are destroyed in reverse order, so the fixture lets go of the service before the world ends.
    DiscoveryWorld world;
    FakeDnsSdBackend* backend = world.dnsSd.get();
    std::shared_ptr<MdnsService> service = world.container().read(mdnsProvider);
};

TEST_F(MdnsAdvertise, registersTheServiceWithItsTxtAttributesInOrder) {
    // The IPv6 address given here must not show up in the ip4 attribute below, which joins the
    // IPv4 ones with a comma in the order given.
    world.setLocalAddresses(
        {QStringLiteral("192.168.1.2"), QStringLiteral("fe80::1"), QStringLiteral("10.0.0.4")});
    test::waitFor(service->advertise(41287));
    ASSERT_EQ(backend->registrations.size(), 1u);
    FakeDnsSdRegistration* registration = backend->lastRegistration();
    EXPECT_EQ(registration->name(), QStringLiteral("Desk"));
    EXPECT_EQ(registration->type, QStringLiteral("_vorelt-vistrela._tcp"));
    EXPECT_EQ(registration->port, 41287);
    EXPECT_EQ(registration->txt,
              (TxtAttributes{{QStringLiteral("v"), QStringLiteral("V10")},
                             {QStringLiteral("fp"), world.fingerprint()},
                             {QStringLiteral("ip4"), QStringLiteral("192.168.1.2,10.0.0.4")}}));
    EXPECT_EQ(world.logLines(),
              QStringList{QStringLiteral("[mDNS] Advertising \"Desk\" on _vorelt-vistrela._tcp port 41287")});
}

TEST_F(MdnsAdvertise, leavesOutIp4WithoutAddressesAndUsesTheProductNameForABlankName) {
    world.setLocalAddresses({});
    test::waitFor(world.settings()->setAlias(QStringLiteral("  ")));
    test::waitFor(service->advertise(5000));
    FakeDnsSdRegistration* registration = backend->lastRegistration();
    EXPECT_EQ(registration->name(), QStringLiteral("Vistrela"));
    // With no address to list, ip4 is left out altogether instead of being sent empty, which
    // leaves v and fp.
    EXPECT_EQ(registration->txt.size(), 2u);
}

TEST_F(MdnsAdvertise, aSecondAdvertiseWhileOneStartsRegistersOnce) {
    backend->autoCompleteStarts = false;
    bool firstDone = false;
    bool secondDone = false;
    // The start is held, so waiting for advertise here would not end; runGuarded sets it going and
    // returns. The coroutine lambda takes its state as parameters because these are copied into
    // the coroutine frame, while captures would die with the temporary lambda at the end of this
    // statement, before the coroutine resumes.
    runGuarded(
        [](MdnsService* s, bool* done) -> QCoro::Task<> {
            co_await s->advertise(1000);
            *done = true;
        }(service.get(), &firstDone),
        [](std::exception_ptr) {});
    runGuarded(
        [](MdnsService* s, bool* done) -> QCoro::Task<> {
            co_await s->advertise(1000);
            *done = true;
        }(service.get(), &secondDone),
        [](std::exception_ptr) {});
    // The second call joined the start in progress, so completing the one registration releases
    // both callers.
    EXPECT_EQ(backend->registrations.size(), 1u);
    backend->lastRegistration()->completeStart();
    EXPECT_TRUE(firstDone);
    EXPECT_TRUE(secondDone);
    // Advertising the same port again once the registration stands adds nothing either.
    test::waitFor(service->advertise(1000));
    EXPECT_EQ(backend->registrations.size(), 1u);
}

TEST_F(MdnsAdvertise, aStopDuringTheStartWaitsForItThenStopsWhatItRegistered) {
    backend->autoCompleteStarts = false;
    runGuarded(service->advertise(1000), [](std::exception_ptr) {});
    bool stopped = false;
    runGuarded(
        [](MdnsService* s, bool* done) -> QCoro::Task<> {
            co_await s->stopAdvertising();
            *done = true;
        }(service.get(), &stopped),
        [](std::exception_ptr) {});
    // The stop cannot finish yet, because the registration it has to end is still starting.
    // Completing the start lets the advertise log its line first and the stop follow, as the order
    // of the two lines below shows.
    EXPECT_FALSE(stopped);
    FakeDnsSdRegistration* registration = backend->lastRegistration();
    registration->completeStart();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(registration->stopped);
    EXPECT_EQ(world.logLines(),
              (QStringList{QStringLiteral("[mDNS] Advertising \"Desk\" on _vorelt-vistrela._tcp port 1000"),
                           QStringLiteral("[mDNS] Stopped advertising \"Desk\"")}));
}

TEST_F(MdnsAdvertise, stopWithoutARegistrationDoesNothing) {
    test::waitFor(service->stopAdvertising());
    EXPECT_TRUE(world.logLines().isEmpty());
}

TEST_F(MdnsAdvertise, aFailedStartIsLoggedAndLeavesNoRegistration) {
    backend->autoCompleteStarts = false;
    runGuarded(service->advertise(1000), [](std::exception_ptr) {});
    // The reason given to the failed start is repeated word for word in the log line, and the
    // failed registration is not kept as the current one.
    backend->lastRegistration()->failStart(QStringLiteral("Invalid service name"));
    EXPECT_FALSE(service->advertiser().isAdvertising());
    EXPECT_EQ(world.logLines(), QStringList{QStringLiteral("[mDNS] Advertise failed: Invalid service name")});
    // The next advertise tries again.
    backend->autoCompleteStarts = true;
    test::waitFor(service->advertise(1000));
    // The count includes the failed first registration, so two means exactly one new attempt.
    EXPECT_EQ(backend->registrations.size(), 2u);
}

TEST_F(MdnsAdvertise, aNameConflictIsReportedWithTheNameTheServiceTook) {
    test::waitFor(service->advertise(1000));
    // The daemon renamed the service, and the new name replaces the old one from here on: the stop
    // further down logs "Desk #2", not "Desk".
    backend->lastRegistration()->conflict(QStringLiteral("Desk #2"));
    EXPECT_EQ(world.logLines().last(), QStringLiteral("[mDNS] Advertise name already exists: Desk #2"));
    test::waitFor(service->stopAdvertising());
    EXPECT_EQ(world.logLines().last(), QStringLiteral("[mDNS] Stopped advertising \"Desk #2\""));
}

TEST_F(MdnsAdvertise, aFailingStreamEndsTheRegistrationAndTheDaemonsReturnRegistersAgain) {
    test::waitFor(service->advertise(1000));
    FakeDnsSdRegistration* first = backend->lastRegistration();
    emit first->failed(
        DnsSdError(DnsSdError::Kind::StreamFailure, QStringLiteral("Daemon connection failed")));
    // The service stops the broken registration itself, without a call to stopAdvertising.
    EXPECT_TRUE(first->stopped);
    EXPECT_FALSE(service->advertiser().isAdvertising());
    // The first line, which reports the successful advertise, is skipped.
    EXPECT_EQ(world.logLines().mid(1),
              (QStringList{QStringLiteral("[mDNS] Advertise failed: Daemon connection failed"),
                           QStringLiteral("[mDNS] Stopped advertising \"Desk\"")}));
    // The ended registration may be deleted here, so first must not be used below this line.
    settle();
    // Going away and coming back is what triggers the new registration; the test makes no second
    // advertise call. The count of two includes the ended one.
    backend->setAvailable(false);
    backend->setAvailable(true);
    EXPECT_EQ(backend->registrations.size(), 2u);
    EXPECT_TRUE(service->advertiser().isAdvertising());
}

TEST_F(MdnsAdvertise, withoutADaemonDnsSdIsOffWithOneLineAndStartsWhenTheDaemonComes) {
    backend->available = false;
    test::waitFor(service->advertise(1000));
    test::waitFor(service->startBrowse());
    test::waitFor(service->advertise(1000));
    test::waitFor(service->startBrowse());
    // Four calls leave a single line, since the missing daemon is reported once and not for every
    // attempt.
    EXPECT_EQ(world.logLines(), QStringList{QStringLiteral("[mDNS] DNS-SD off: Daemon not running")});
    EXPECT_TRUE(backend->registrations.empty());
    EXPECT_TRUE(backend->browsers.empty());

    // Both requests made while the daemon was away are carried out now, the advertise before the
    // browse, with the port given earlier.
    backend->setAvailable(true);
    EXPECT_EQ(backend->registrations.size(), 1u);
    EXPECT_EQ(backend->browsers.size(), 1u);
    EXPECT_EQ(world.logLines().mid(1),
              (QStringList{QStringLiteral("[mDNS] Advertising \"Desk\" on _vorelt-vistrela._tcp port 1000"),
                           QStringLiteral("[mDNS] Browsing _vorelt-vistrela._tcp")}));
}

TEST_F(MdnsAdvertise, theDaemonsReturnStartsNothingThatWasStopped) {
    backend->available = false;
    test::waitFor(service->advertise(1000));
    test::waitFor(service->startBrowse());
    // Each stop withdraws the request remembered from the call above, although nothing was running
    // that it could end.
    test::waitFor(service->stopAdvertising());
    test::waitFor(service->stopBrowse());
    backend->setAvailable(true);
    EXPECT_TRUE(backend->registrations.empty());
    EXPECT_TRUE(backend->browsers.empty());
}

} // namespace
