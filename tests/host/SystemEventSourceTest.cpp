/*
 * Drives SystemEventSource with logind's signals over a private dbus-daemon on which the fixture
 * owns logind's name. A signal sent by a test passes through the bus to the source, which hands an
 * event text to the DesktopEventChannel, where the fixture's listener collects it. That channel is
 * one instance for the whole process, so listeners set for a test have to be removed after it. The
 * inhibitor tests also serve the Inhibit call, and must do so before they create the source.
 */
#include "host/SystemEventSource.h"
#include "core/platform/DesktopEventChannel.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

namespace {

const QString login1Path = QStringLiteral("/org/freedesktop/login1");

// logind's manager object as far as the inhibitor goes: every Inhibit call gets a fresh descriptor.
class FakeLogindManager : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // False tells Qt that this object did not handle the message.
        if (message.member() != QLatin1String("Inhibit"))
            return false;
        // Counted before the pipe is made, so a call that fails there counts too.
        ++inhibits;
        int ends[2];
        if (pipe(ends) != 0)
            return false;
        // The descriptor object keeps a copy of its own.
        const QDBusUnixFileDescriptor descriptor(ends[0]);
        // Both ends are closed here, or each call would leak two descriptors; the reply carries
        // the copy.
        close(ends[0]);
        close(ends[1]);
        connection.send(message.createReply(QVariant::fromValue(descriptor)));
        return true;
    }

    int inhibits = 0;
};

// Plays logind on a bus of the test's own: tests running side by side would otherwise compete for
// logind's name and hear each other's signals.
class SystemEventSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                     QStringLiteral("--print-address")});
        // The daemon's first output is its address, so waiting for it also shows that the bus is
        // ready. After a skip the test body does not run but TearDown does, which is why that
        // checks the connection.
        if (!daemon.waitForStarted(10'000) || !daemon.waitForReadyRead(10'000))
            GTEST_SKIP() << "no dbus-daemon";
        const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
        bus = QDBusConnection::connectToBus(address, connectionName);
        ASSERT_TRUE(bus.isConnected()) << bus.lastError().message().toStdString();
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.login1")));
        // The listener captures the fixture and must not outlive it.
        DesktopEventChannel::instance().setListener([this](const QString& event) { received << event; });
    }

    void TearDown() override {
        DesktopEventChannel::instance().setListener({});
        DesktopEventChannel::instance().setSleepHandledListener({});
        if (bus.isConnected()) {
            // Taken off the bus while the object is still alive, as the bus does not own it.
            bus.unregisterObject(login1Path);
            bus.unregisterService(QStringLiteral("org.freedesktop.login1"));
        }
        // Qt closes a named connection only when no QDBusConnection refers to it any more, so this
        // member lets go before the name is disconnected. The daemon is stopped last.
        bus = QDBusConnection(QStringLiteral("unset"));
        QDBusConnection::disconnectFromBus(connectionName);
        daemon.kill();
        daemon.waitForFinished(5000);
    }

    // Serves Inhibit from here on; false where the bus cannot pass descriptors.
    bool serveInhibitor() {
        if (!(bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing))
            return false;
        return bus.registerVirtualObject(login1Path, &logind);
    }

    // Returns nothing because ASSERT_TRUE needs a void function; a failure here ends the helper
    // but not the calling test.
    void emitLogind(const char* signal, bool start) {
        QDBusMessage message = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                          QStringLiteral("org.freedesktop.login1.Manager"),
                                                          QString::fromLatin1(signal));
        message << start;
        ASSERT_TRUE(bus.send(message));
    }

    const QString connectionName = QStringLiteral("logind-under-test");
    QProcess daemon;
    // QDBusConnection has no default constructor, so an unopened name stands in until SetUp
    // connects.
    QDBusConnection bus{QStringLiteral("unset")};
    QStringList received;
    FakeLogindManager logind;
};

TEST_F(SystemEventSourceTest, logindSignalsBecomeTheEventTextsAppKnows) {
    SystemEventSource source(bus);
    QSignalSpy events(&source, &SystemEventSource::eventDelivered);
    // Each event is waited for before the next signal is sent, as the spy's wait sees only what
    // arrives during the wait.
    emitLogind("PrepareForSleep", true);
    ASSERT_TRUE(events.wait(10'000));
    emitLogind("PrepareForSleep", false);
    ASSERT_TRUE(events.wait(10'000));
    emitLogind("PrepareForShutdown", false); // a cancelled shutdown is no quit request
    // Sent right behind the cancelled shutdown without a wait. Messages from one connection keep
    // their order, so an event wrongly made from the first would show up in the list below.
    emitLogind("PrepareForShutdown", true);
    ASSERT_TRUE(events.wait(10'000));
    EXPECT_EQ(received, (QStringList{QStringLiteral("sleep"), QStringLiteral("woke_up"),
                                     QStringLiteral("terminate_app")}));
}

TEST_F(SystemEventSourceTest, theInhibitorIsLetGoOnceSleepIsHandledAndTakenAgainOnWake) {
    if (!serveInhibitor())
        GTEST_SKIP() << "the bus cannot pass file descriptors";
    SystemEventSource source(bus);
    // The descriptor comes in a reply over the bus, so it is there only after the event loop has
    // run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.holdsInhibitor(); }, 10'000));
    QSignalSpy events(&source, &SystemEventSource::eventDelivered);

    emitLogind("PrepareForSleep", true);
    ASSERT_TRUE(events.wait(10'000));
    // Held while App sends its exit announcement.
    EXPECT_TRUE(source.holdsInhibitor());
    // The release must happen inside this call: the next line checks it without running the event
    // loop.
    DesktopEventChannel::instance().sleepHandled();
    EXPECT_FALSE(source.holdsInhibitor());

    emitLogind("PrepareForSleep", false);
    ASSERT_TRUE(events.wait(10'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.holdsInhibitor(); }, 10'000));
    // One call when the source was created and one after the wake; going to sleep asks for none.
    EXPECT_EQ(logind.inhibits, 2);
}

TEST_F(SystemEventSourceTest, aSleepBeforeAppListensDoesNotHoldTheSuspendBack) {
    if (!serveInhibitor())
        GTEST_SKIP() << "the bus cannot pass file descriptors";
    // Undoes what SetUp installed. With no listener nobody would report the sleep as handled, so
    // the source has to let go by itself.
    DesktopEventChannel::instance().setListener({});
    SystemEventSource source(bus);
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.holdsInhibitor(); }, 10'000));
    QSignalSpy events(&source, &SystemEventSource::eventDelivered);

    emitLogind("PrepareForSleep", true);
    ASSERT_TRUE(events.wait(10'000));
    EXPECT_FALSE(source.holdsInhibitor());
}

TEST(SystemEventSourceWithoutBus, saysSoOnceAndRunsOn) {
    LogCapture logs;
    // A name that was never opened gives an unconnected QDBusConnection.
    SystemEventSource source(QDBusConnection(QStringLiteral("no such bus")));
    QCoreApplication::processEvents();
    EXPECT_EQ(logs.records().size(), 1);
    EXPECT_FALSE(source.holdsInhibitor());
    // Called directly, since without a bus no signal can arrive. Neither the sleep nor the wake
    // may add a second log record.
    source.onPrepareForSleep(true);
    source.onPrepareForSleep(false);
    EXPECT_EQ(logs.records().size(), 1);
    // No fixture cleans up here, and the channel outlives both this test and the source.
    DesktopEventChannel::instance().setSleepHandledListener({});
}

} // namespace
