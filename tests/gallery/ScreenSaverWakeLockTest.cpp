/*
 * Checks which calls ScreenSaverWakeLock puts on the bus by letting it talk to a fake screen saver
 * over real D-Bus. SetUp starts a private dbus-daemon and opens two connections to it, one for the
 * fake and one for the lock. The fake appends a line to `calls` for each Inhibit or UnInhibit
 * before it answers, and the tests compare that whole list, so a call too many, a missing one or a
 * wrong cookie fails alike. A test has to call serveScreenSaver before the lock can find the
 * service; one test leaves that out at first on purpose.
 */
#include "gallery/session/ScreenSaverWakeLock.h"

#include <gtest/gtest.h>

#include "support/WaitFor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStringList>
#include <stdexcept>

namespace {

// Used both as the bus name the fake registers and as the interface handleMessage compares with.
const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// The desktop's screen saver as far as the inhibition goes: every Inhibit gets a fresh cookie, every
// UnInhibit is written down with the cookie it names. `refusing` answers Inhibit with an error.
class FakeScreenSaver : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Returning true tells Qt D-Bus that the message has been dealt with; false leaves it
    // unhandled.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != screenSaverService)
            return false;
        if (message.member() == QLatin1String("Inhibit")) {
            // Written down before the refusal is decided, so a refused Inhibit shows in `calls`
            // too. value() gives an invalid QVariant for a missing argument, which turns into
            // empty text instead of failing.
            calls << QStringLiteral("Inhibit %1: %2")
                         .arg(message.arguments().value(0).toString(),
                              message.arguments().value(1).toString());
            if (refusing) {
                connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                                         QStringLiteral("not now")));
                return true;
            }
            // The reply carries the value before the increment: the first Inhibit gets 41, the
            // second 42. The uint goes out as an unsigned 32-bit D-Bus value. A refusal returns
            // earlier and uses up no cookie.
            connection.send(message.createReply(QVariant::fromValue(nextCookie++)));
            return true;
        }
        if (message.member() == QLatin1String("UnInhibit")) {
            calls << QStringLiteral("UnInhibit %1").arg(message.arguments().value(0).toUInt());
            // The reply has no content, but a caller that waits for it would otherwise hang until
            // its timeout.
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

    QStringList calls;
    // Does not start at zero, so an UnInhibit sent with a cookie that was never filled in stands
    // out in `calls`.
    uint nextCookie = 41;
    bool refusing = false;
};

// Each test runs its own session bus, so that tests side by side never share the screen saver's name;
// the program's connection and the fake's are separate, as on a desktop.
class ScreenSaverWakeLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With --nofork the daemon stays the direct child of daemon_, so TearDown can kill it;
        // --print-address makes it write the address that SetUp reads.
        daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address")});
        // A machine without dbus-daemon skips the tests instead of failing them. TearDown still
        // runs after a skip, with both connections unset.
        if (!daemon_.waitForStarted(10'000) || !daemon_.waitForReadyRead(10'000))
            GTEST_SKIP() << "no dbus-daemon";
        // readLine keeps the line feed, which is not part of the address.
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        service_ = QDBusConnection::connectToBus(address_, serviceName_);
        program_ = QDBusConnection::connectToBus(address_, programName_);
        ASSERT_TRUE(service_.isConnected()) << service_.lastError().message().toStdString();
        ASSERT_TRUE(program_.isConnected()) << program_.lastError().message().toStdString();
    }

    void TearDown() override {
        // False after a skip or a failed connection, when there is nothing to take back.
        if (service_.isConnected()) {
            service_.unregisterObject(screenSaverPath);
            service_.unregisterService(screenSaverService);
        }
        // disconnectFromBus closes a connection only once no QDBusConnection object refers to it
        // any more, so both members let go of theirs first.
        service_ = QDBusConnection(QStringLiteral("unset"));
        program_ = QDBusConnection(QStringLiteral("unset"));
        QDBusConnection::disconnectFromBus(serviceName_);
        QDBusConnection::disconnectFromBus(programName_);
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }

    void serveScreenSaver() {
        // The object is registered before the name, so whoever sees the name on the bus also finds
        // the object behind it.
        ASSERT_TRUE(service_.registerVirtualObject(screenSaverPath, &screenSaver_));
        ASSERT_TRUE(service_.registerService(screenSaverService));
    }

    // The line the fake writes for the application name and reason that the lock sends; a change
    // to either text has to be made here too.
    static QString inhibit() { return QStringLiteral("Inhibit Vistrela: Showing a slideshow"); }

    const QString serviceName_ = QStringLiteral("screen-saver-under-test");
    const QString programName_ = QStringLiteral("wake-lock-under-test");
    QProcess daemon_;
    QString address_;
    // QDBusConnection has no default constructor. A name that was never connected gives an object
    // whose isConnected() is false.
    QDBusConnection service_{QStringLiteral("unset")};
    QDBusConnection program_{QStringLiteral("unset")};
    FakeScreenSaver screenSaver_;
};

TEST_F(ScreenSaverWakeLockTest, eachOffReleasesTheCookieItsOnGot) {
    serveScreenSaver();
    ScreenSaverWakeLock lock(program_);
    // Two rounds, because a lock that kept its first cookie would pass one round and release 41
    // twice here.
    for (int show = 0; show < 2; ++show) {
        test::waitFor(lock.turnOn());
        test::waitFor(lock.turnOff());
    }
    EXPECT_EQ(screenSaver_.calls, (QStringList{inhibit(), QStringLiteral("UnInhibit 41"), inhibit(),
                                               QStringLiteral("UnInhibit 42")}));
}

TEST_F(ScreenSaverWakeLockTest, aSecondOnAsksNothingAndOffWhileOffTellsNothing) {
    serveScreenSaver();
    ScreenSaverWakeLock lock(program_);
    // Of the five calls only the second and the fourth change anything, so two lines are expected.
    test::waitFor(lock.turnOff());
    test::waitFor(lock.turnOn());
    test::waitFor(lock.turnOn());
    test::waitFor(lock.turnOff());
    test::waitFor(lock.turnOff());
    EXPECT_EQ(screenSaver_.calls, (QStringList{inhibit(), QStringLiteral("UnInhibit 41")}));
}

// Calls that overlap (a session ends while its start still waits for the screen saver) take effect in
// the order they were made: nothing stays inhibited after the last off, and two ons ask once.
TEST_F(ScreenSaverWakeLockTest, overlappingCallsTakeEffectInTheirOrder) {
    serveScreenSaver();
    ScreenSaverWakeLock lock(program_);
    // A QCoro task starts running when it is called, so all three calls are under way before the
    // first waitFor.
    QCoro::Task<> firstOn = lock.turnOn();
    QCoro::Task<> secondOn = lock.turnOn();
    QCoro::Task<> off = lock.turnOff();
    test::waitFor(std::move(firstOn));
    test::waitFor(std::move(secondOn));
    test::waitFor(std::move(off));
    EXPECT_EQ(screenSaver_.calls, (QStringList{inhibit(), QStringLiteral("UnInhibit 41")}));
}

TEST_F(ScreenSaverWakeLockTest, withoutTheServiceTurningOnThrowsAndOffHasNothingToRelease) {
    ScreenSaverWakeLock lock(program_);
    // Nobody owns the service name yet, so the call fails on the bus and the failure reaches the
    // caller as an exception.
    EXPECT_THROW(test::waitFor(lock.turnOn()), std::runtime_error);
    EXPECT_NO_THROW(test::waitFor(lock.turnOff()));

    // The service coming later is used by the next show.
    serveScreenSaver();
    test::waitFor(lock.turnOn());
    test::waitFor(lock.turnOff());
    // The failed attempt never reached the fake: it left no line and took no cookie, so the first
    // one is still 41.
    EXPECT_EQ(screenSaver_.calls, (QStringList{inhibit(), QStringLiteral("UnInhibit 41")}));
}

TEST_F(ScreenSaverWakeLockTest, aRefusedInhibitThrowsAndHoldsNothing) {
    serveScreenSaver();
    screenSaver_.refusing = true;
    ScreenSaverWakeLock lock(program_);
    EXPECT_THROW(test::waitFor(lock.turnOn()), std::runtime_error);
    test::waitFor(lock.turnOff());
    // The refused ask is listed, but no UnInhibit follows it: without a cookie, off has nothing to
    // name.
    EXPECT_EQ(screenSaver_.calls, (QStringList{inhibit()}));
}

} // namespace
