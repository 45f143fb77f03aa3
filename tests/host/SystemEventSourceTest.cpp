#include "host/SystemEventSource.h"
#include "core/platform/DesktopEventChannel.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>

namespace {

// Plays logind on the private session bus that the test run provides.
class SystemEventSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            GTEST_SKIP() << "no session bus";
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.login1")));
        DesktopEventChannel::instance().setListener([this](const QString& event) { received << event; });
    }

    void TearDown() override {
        DesktopEventChannel::instance().setListener({});
        DesktopEventChannel::instance().setSleepHandledListener({});
        if (bus.isConnected())
            bus.unregisterService(QStringLiteral("org.freedesktop.login1"));
    }

    void emitLogind(const char* signal, bool start) {
        QDBusMessage message = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                          QStringLiteral("org.freedesktop.login1.Manager"),
                                                          QString::fromLatin1(signal));
        message << start;
        ASSERT_TRUE(bus.send(message));
    }

    QDBusConnection bus{QStringLiteral("unset")};
    QStringList received;
};

TEST_F(SystemEventSourceTest, logindSignalsBecomeTheEventTextsAppKnows) {
    SystemEventSource source(bus);
    QSignalSpy events(&source, &SystemEventSource::eventDelivered);
    emitLogind("PrepareForSleep", true);
    ASSERT_TRUE(events.wait(3000));
    emitLogind("PrepareForSleep", false);
    ASSERT_TRUE(events.wait(3000));
    emitLogind("PrepareForShutdown", false); // a cancelled shutdown is no quit request
    emitLogind("PrepareForShutdown", true);
    ASSERT_TRUE(events.wait(3000));
    EXPECT_EQ(received, (QStringList{QStringLiteral("sleep"), QStringLiteral("woke_up"),
                                     QStringLiteral("terminate_app")}));
}

} // namespace
