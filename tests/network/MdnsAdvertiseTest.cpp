#include "core/async/EventBoundary.h"
#include "fakes/FakeDnsSd.h"
#include "fakes/FakeMdnsEnvironment.h"
#include "fakes/QtPrinters.h"
#include "network/mdns/MdnsService.h"
#include "support/FakeClock.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

class MdnsAdvertise : public ::testing::Test {
protected:
    MdnsAdvertise() {
        auto backendOwned = std::make_unique<FakeDnsSdBackend>();
        auto environmentOwned = std::make_unique<FakeMdnsEnvironment>();
        backend = backendOwned.get();
        environment = environmentOwned.get();
        service = std::make_unique<MdnsService>(std::move(backendOwned), std::move(environmentOwned), clock);
    }

    // Lets registrations released with deleteLater go.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    FakeDnsSdBackend* backend = nullptr;
    FakeMdnsEnvironment* environment = nullptr;
    std::unique_ptr<MdnsService> service;
};

TEST_F(MdnsAdvertise, registersTheServiceWithItsTxtAttributesInOrder) {
    environment->ips = {QStringLiteral("192.168.1.2"), QStringLiteral("fe80::1"), QStringLiteral("10.0.0.4")};
    test::waitFor(service->advertise(41287));
    ASSERT_EQ(backend->registrations.size(), 1u);
    FakeDnsSdRegistration* registration = backend->lastRegistration();
    EXPECT_EQ(registration->name(), QStringLiteral("Desk"));
    EXPECT_EQ(registration->type, QStringLiteral("_vorelt-vistrela._tcp"));
    EXPECT_EQ(registration->port, 41287);
    EXPECT_EQ(registration->txt,
              (TxtAttributes{{QStringLiteral("v"), QStringLiteral("V10")},
                             {QStringLiteral("fp"), environment->own},
                             {QStringLiteral("ip4"), QStringLiteral("192.168.1.2,10.0.0.4")}}));
    EXPECT_EQ(environment->log,
              QStringList{QStringLiteral("[mDNS] Advertising \"Desk\" on _vorelt-vistrela._tcp port 41287")});
}

TEST_F(MdnsAdvertise, leavesOutIp4WithoutAddressesAndUsesTheProductNameForABlankName) {
    environment->ips.clear();
    environment->name = QStringLiteral("  ");
    test::waitFor(service->advertise(5000));
    FakeDnsSdRegistration* registration = backend->lastRegistration();
    EXPECT_EQ(registration->name(), QStringLiteral("Vistrela"));
    EXPECT_EQ(registration->txt.size(), 2u);
}

TEST_F(MdnsAdvertise, aSecondAdvertiseWhileOneStartsRegistersOnce) {
    backend->autoCompleteStarts = false;
    bool firstDone = false;
    bool secondDone = false;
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
    EXPECT_EQ(backend->registrations.size(), 1u);
    backend->lastRegistration()->completeStart();
    EXPECT_TRUE(firstDone);
    EXPECT_TRUE(secondDone);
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
    EXPECT_FALSE(stopped);
    FakeDnsSdRegistration* registration = backend->lastRegistration();
    registration->completeStart();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(registration->stopped);
    EXPECT_EQ(environment->log,
              (QStringList{QStringLiteral("[mDNS] Advertising \"Desk\" on _vorelt-vistrela._tcp port 1000"),
                           QStringLiteral("[mDNS] Stopped advertising \"Desk\"")}));
}

TEST_F(MdnsAdvertise, stopWithoutARegistrationDoesNothing) {
    test::waitFor(service->stopAdvertising());
    EXPECT_TRUE(environment->log.isEmpty());
}

TEST_F(MdnsAdvertise, aFailedStartIsLoggedAndLeavesNoRegistration) {
    backend->autoCompleteStarts = false;
    runGuarded(service->advertise(1000), [](std::exception_ptr) {});
    backend->lastRegistration()->failStart(QStringLiteral("Invalid service name"));
    EXPECT_FALSE(service->advertiser().isAdvertising());
    EXPECT_EQ(environment->log, QStringList{QStringLiteral("[mDNS] Advertise failed: Invalid service name")});
    // The next advertise tries again.
    backend->autoCompleteStarts = true;
    test::waitFor(service->advertise(1000));
    EXPECT_EQ(backend->registrations.size(), 2u);
}

TEST_F(MdnsAdvertise, aNameConflictIsReportedWithTheNameTheServiceTook) {
    test::waitFor(service->advertise(1000));
    backend->lastRegistration()->conflict(QStringLiteral("Desk #2"));
    EXPECT_EQ(environment->log.last(), QStringLiteral("[mDNS] Advertise name already exists: Desk #2"));
    test::waitFor(service->stopAdvertising());
    EXPECT_EQ(environment->log.last(), QStringLiteral("[mDNS] Stopped advertising \"Desk #2\""));
}

TEST_F(MdnsAdvertise, aFailingStreamEndsTheRegistrationAndTheDaemonsReturnRegistersAgain) {
    test::waitFor(service->advertise(1000));
    FakeDnsSdRegistration* first = backend->lastRegistration();
    emit first->failed(
        DnsSdError(DnsSdError::Kind::StreamFailure, QStringLiteral("Daemon connection failed")));
    EXPECT_TRUE(first->stopped);
    EXPECT_FALSE(service->advertiser().isAdvertising());
    EXPECT_EQ(environment->log.mid(1),
              (QStringList{QStringLiteral("[mDNS] Advertise failed: Daemon connection failed"),
                           QStringLiteral("[mDNS] Stopped advertising \"Desk\"")}));
    settle();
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
    EXPECT_EQ(environment->log, QStringList{QStringLiteral("[mDNS] DNS-SD off: Daemon not running")});
    EXPECT_TRUE(backend->registrations.empty());
    EXPECT_TRUE(backend->browsers.empty());

    backend->setAvailable(true);
    EXPECT_EQ(backend->registrations.size(), 1u);
    EXPECT_EQ(backend->browsers.size(), 1u);
    EXPECT_EQ(environment->log.mid(1),
              (QStringList{QStringLiteral("[mDNS] Advertising \"Desk\" on _vorelt-vistrela._tcp port 1000"),
                           QStringLiteral("[mDNS] Browsing _vorelt-vistrela._tcp")}));
}

TEST_F(MdnsAdvertise, theDaemonsReturnStartsNothingThatWasStopped) {
    backend->available = false;
    test::waitFor(service->advertise(1000));
    test::waitFor(service->startBrowse());
    test::waitFor(service->stopAdvertising());
    test::waitFor(service->stopBrowse());
    backend->setAvailable(true);
    EXPECT_TRUE(backend->registrations.empty());
    EXPECT_TRUE(backend->browsers.empty());
}

} // namespace
