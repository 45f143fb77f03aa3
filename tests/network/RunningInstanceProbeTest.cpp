#include "network/instance/RunningInstanceProbe.h"
#include "core/platform/PlatformServices.h"
#include "core/settings/IniPreferenceStore.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PersistenceService.h"
#include "core/settings/SettingsNotifier.h"
#include "network/fixtures/TestInstallation.h"
#include "network/server/ServerService.h"
#include "support/EventLoopWait.h"
#include "support/FakeAppWindow.h"
#include "support/FakeClock.h"
#include "support/FakeUiLanguage.h"
#include "support/LogCapture.h"
#include "support/PeerServerTls.h"
#include "support/WaitFor.h"

#include <QSslServer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <utility>

// The single-instance check of a second start on this computer, against the real server of a running
// instance and against listeners on the loopback port that are not one.

using namespace std::chrono_literals;

namespace {

QCoro::Task<QString> noComputerName() {
    co_return QString();
}

// A TLS listener on 127.0.0.1 that reads each request whole and answers it with a fixed status, or
// holds it unanswered until the test answers it.
class CannedAnswerServer {
public:
    CannedAnswerServer(const TlsIdentity& identity, std::optional<QByteArray> statusLine) {
        server_.setSslConfiguration(test::peerServerTls(identity));
        QObject::connect(&server_, &QSslServer::pendingConnectionAvailable, &server_, [this, statusLine] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket, statusLine] { onReadyRead(socket, statusLine); });
        });
        if (!server_.listen(QHostAddress::LocalHost, 0))
            throw std::runtime_error("the test server cannot listen on 127.0.0.1");
    }

    int port() const { return server_.serverPort(); }
    int requestsReceived() const { return requests_; }

    // Answers every request held so far.
    void answerHeld(const QByteArray& statusLine) {
        for (QTcpSocket* socket : std::exchange(held_, {}))
            answer(socket, statusLine);
    }

private:
    void onReadyRead(QTcpSocket* socket, const std::optional<QByteArray>& statusLine) {
        received_ += socket->readAll();
        if (!received_.contains("\r\n\r\n"))
            return;
        received_.clear();
        ++requests_;
        if (statusLine)
            answer(socket, *statusLine);
        else
            held_.append(socket);
    }

    static void answer(QTcpSocket* socket, const QByteArray& statusLine) {
        socket->write("HTTP/1.1 " + statusLine +
                      "\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
    }

    QSslServer server_;
    QByteArray received_;
    QList<QTcpSocket*> held_;
    int requests_ = 0;
};

// The settings store a second start of the installation opens: the same file, read afresh.
std::shared_ptr<PersistenceService> openStore(const QString& filePath) {
    return test::waitFor(PersistenceService::initialize(IniPreferenceStore::open(filePath),
                                                        std::make_shared<FakeUiLanguage>(), &noComputerName));
}

class RunningInstanceProbeTest : public ::testing::Test {
protected:
    RunningInstanceProbeTest() { PlatformServices::instance().registerAppWindow(&window); }
    ~RunningInstanceProbeTest() override { PlatformServices::instance().registerAppWindow(nullptr); }

    QString settingsFile() const { return folder.filePath(QStringLiteral("config/vistrela.conf")); }
    // An installation of this device whose stored port is the given one; nothing of its own listens.
    std::shared_ptr<PersistenceService> storeWithPort(int port) {
        TestInstallation installation(TestInstallation::Options{
            QStringLiteral("Alpha"), nullptr, IniPreferenceStore::open(settingsFile()), {}});
        test::waitFor(installation.settings().setPort(port));
        return openStore(settingsFile());
    }

    // Stands still unless a test steps it, so a loaded machine cannot turn a slow handshake into a
    // time-out.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    QTemporaryDir folder;
    FakeAppWindow window;
};

} // namespace

TEST_F(RunningInstanceProbeTest, TheRunningInstanceAnswersAndBringsItsWindowForward) {
    TestInstallation running(TestInstallation::Options{
        QStringLiteral("Alpha"), nullptr, IniPreferenceStore::open(settingsFile()), {}});
    running.start();
    const LogCapture log;

    EXPECT_TRUE(test::waitFor(askRunningInstanceToShow(openStore(settingsFile()), clock)));
    EXPECT_EQ(window.calls, QStringList({QStringLiteral("show"), QStringLiteral("activate")}));
    EXPECT_TRUE(window.visible);
    const QString asked = QStringLiteral("A second start asked this instance to come forward.");
    EXPECT_EQ(log.count(QStringLiteral("Server"), asked), 1);
    const auto record = std::find_if(log.records().begin(), log.records().end(),
                                     [&asked](const LogRecord& entry) { return entry.message == asked; });
    ASSERT_NE(record, log.records().end());
    EXPECT_EQ(record->level, LogLevel::Info);
}

TEST_F(RunningInstanceProbeTest, AnythingButTheRunningInstanceCountsAsNone) {
    const TlsIdentity& own = TestIdentity::named(QStringLiteral("Alpha")).tls;
    const TlsIdentity& other = TestIdentity::named(QStringLiteral("Bravo")).tls;
    struct Case {
        const char* what;
        // Starts the listener, if any, and gives the port to probe.
        std::function<int(std::optional<CannedAnswerServer>&)> listen;
        // Requests the listener saw: none when the certificate check stopped the probe.
        int requestsSeen;
    };
    const Case cases[] = {
        {"a refusal with this device's certificate",
         [&](std::optional<CannedAnswerServer>& canned) {
             return canned.emplace(own, QByteArray("403 Forbidden")).port();
         },
         1},
        {"a success from another certificate",
         [&](std::optional<CannedAnswerServer>& canned) {
             return canned.emplace(other, QByteArray("200 OK")).port();
         },
         0},
        {"nothing listening", [](std::optional<CannedAnswerServer>&) { return TestInstallation::freePort(); },
         0},
    };
    for (const Case& c : cases) {
        std::optional<CannedAnswerServer> canned;
        const std::shared_ptr<PersistenceService> store = storeWithPort(c.listen(canned));
        const LogCapture log;

        EXPECT_FALSE(test::waitFor(askRunningInstanceToShow(store, clock))) << c.what;
        EXPECT_TRUE(log.records().isEmpty())
            << c.what << ": the normal start of a first instance logs nothing";
        if (canned) {
            EXPECT_EQ(canned->requestsReceived(), c.requestsSeen) << c.what;
        }
    }
    EXPECT_TRUE(window.calls.isEmpty());
}

TEST_F(RunningInstanceProbeTest, ListenersThatNeverAnswerAreGivenUp) {
    // One that accepts the connection and never starts the handshake: the answer's deadline ends it.
    QTcpServer plain;
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    QObject::connect(&plain, &QTcpServer::newConnection, &plain, [&] {
        while (plain.nextPendingConnection())
            ++connections;
    });
    QCoro::Task<bool> toPlain = askRunningInstanceToShow(storeWithPort(plain.serverPort()), clock);
    // The check that the port accepts, then the request's own connection.
    ASSERT_TRUE(processEventsUntil([&] { return connections == 2; }));
    clock->advance(RunningInstanceProbe::answerDeadline - 1ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(toPlain.isReady()) << "an accepted connection is given the whole deadline";
    clock->advance(1ms);
    EXPECT_FALSE(test::waitFor(std::move(toPlain)));

    // One that completes the handshake with this device's certificate, reads the request and stays
    // silent: connected and sent within their own limits, only the answer's deadline is left.
    CannedAnswerServer silent(TestIdentity::named(QStringLiteral("Alpha")).tls, std::nullopt);
    QCoro::Task<bool> toSilent = askRunningInstanceToShow(storeWithPort(silent.port()), clock);
    ASSERT_TRUE(processEventsUntil([&] { return silent.requestsReceived() == 1; }));
    clock->advance(RunningInstanceProbe::answerDeadline - 1ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(toSilent.isReady());
    clock->advance(1ms);
    EXPECT_FALSE(test::waitFor(std::move(toSilent)));
}

// A running instance on a busy computer answers long after the connection was accepted: the start
// still ends there instead of starting a second program.
TEST_F(RunningInstanceProbeTest, AnInstanceThatAnswersLateStillEndsTheStart) {
    CannedAnswerServer busy(TestIdentity::named(QStringLiteral("Alpha")).tls, std::nullopt);
    QCoro::Task<bool> probe = askRunningInstanceToShow(storeWithPort(busy.port()), clock);
    ASSERT_TRUE(processEventsUntil([&] { return busy.requestsReceived() == 1; }));
    clock->advance(RunningInstanceProbe::connectTimeout * 20);
    QCoreApplication::processEvents();
    ASSERT_FALSE(probe.isReady());

    busy.answerHeld("200 OK");
    EXPECT_TRUE(test::waitFor(std::move(probe)));
}
