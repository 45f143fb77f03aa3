#include "core/platform/DesktopEventChannel.h"
#include "host/ApplicationSetup.h"
#include "host/MainWindow.h"
#include "host/SessionEndFilter.h"
#include "host/SignalPipe.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>

namespace {

TEST(SignalPipe, eachTerminationSignalArrivesOnceOnTheEventLoop) {
    SignalPipe pipe;
    QSignalSpy requests(&pipe, &SignalPipe::terminationRequested);
    std::raise(SIGTERM);
    EXPECT_EQ(requests.count(), 0); // the handler only wrote to the pipe
    ASSERT_TRUE(requests.wait(10'000));
    std::raise(SIGINT);
    std::raise(SIGHUP);
    while (requests.count() < 3 && requests.wait(10'000)) {
    }
    ASSERT_EQ(requests.count(), 3);
    EXPECT_EQ(requests.at(0).at(0).toInt(), SIGTERM);
    EXPECT_EQ(requests.at(1).at(0).toInt(), SIGINT);
    EXPECT_EQ(requests.at(2).at(0).toInt(), SIGHUP);
}

TEST(DesktopEventChannel, aTerminateRequestBeforeAppListensQuitsAtOnceAndALaterOneGoesToApp) {
    DesktopEventChannel& channel = DesktopEventChannel::instance();
    bool loopEnded = false;
    QTimer::singleShot(0, [&] { channel.deliver(QStringLiteral("terminate_app")); });
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    fallback.start(10'000);
    loopEnded = QCoreApplication::exec() == 0;
    EXPECT_TRUE(loopEnded);

    QStringList delivered;
    channel.setListener([&](const QString& event) { delivered << event; });
    channel.deliver(QStringLiteral("sleep"));
    channel.deliver(QStringLiteral("terminate_app"));
    channel.setListener({});
    EXPECT_EQ(delivered, (QStringList{QStringLiteral("sleep"), QStringLiteral("terminate_app")}));
}

// The session manager's order to go at the real end of the desktop session reaches Qt's application as a
// quit event: App hears "terminate_app" and the program runs on until App's answer ends it, and that
// end passes the filter.
TEST(SessionEndFilter, theSessionsEndGoesToAppWhoseOwnEndThenPasses) {
    SessionEndFilter filter;
    QCoreApplication::instance()->installEventFilter(&filter);
    DesktopEventChannel& channel = DesktopEventChannel::instance();
    QObject::connect(&filter, &SessionEndFilter::sessionEnding,
                     [&channel] { channel.deliver(QStringLiteral("terminate_app")); });
    QStringList delivered;
    channel.setListener([&](const QString& event) {
        delivered << event;
        // App's exit takes a while; it ends the loop with a code of its own here.
        QTimer::singleShot(0, [] { QCoreApplication::exit(42); });
    });
    QTimer::singleShot(0, [] {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    });
    EXPECT_EQ(QCoreApplication::exec(), 42);
    EXPECT_EQ(delivered, QStringList{QStringLiteral("terminate_app")});

    // App's own end after "terminate_app" leaves the loop with the filter in place.
    channel.setListener({});
    QTimer::singleShot(0, [&channel] { channel.terminateWindow(); });
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    fallback.start(10'000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    QCoreApplication::instance()->removeEventFilter(&filter);
}

TEST(MainWindow, staysHiddenUntilShownAndClosingItDoesNotEndTheProgram) {
    QApplication* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_TRUE(application);
    configureApplication(*application);
    MainWindow window;
    EXPECT_FALSE(window.isWindowVisible());
    window.showWindow();
    EXPECT_TRUE(window.isWindowVisible());

    // Whatever the close would set off to end the program comes before a timer started after it.
    QTimer::singleShot(0, [&] {
        window.close();
        QTimer::singleShot(200, [] { QCoreApplication::exit(42); });
    });
    EXPECT_EQ(QCoreApplication::exec(), 42); // only our own timer ended the loop
    EXPECT_FALSE(window.isWindowVisible());
}

// Wayland shells match the window to its desktop entry by the desktop id; X11 takes the icon from the window:
// the installed theme's, else the picture inside the program.
TEST(ApplicationSetup, namesTheDesktopEntryAndGivesTheWindowTheProgramsIcon) {
    QApplication* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_TRUE(application);
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();

    QIcon::setThemeSearchPaths({});
    configureApplication(*application);
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("com.vorelt.vistrela"));
    EXPECT_EQ(QApplication::windowIcon().availableSizes(), (QList<QSize>{QSize(256, 256)}));

    QTemporaryDir themes;
    const QString folder = themes.path() + QStringLiteral("/hicolor/16x16/apps");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile index(themes.path() + QStringLiteral("/hicolor/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps\n\n[16x16/apps]\nSize=16\nType=Fixed\n");
    index.close();
    QImage installed(16, 16, QImage::Format_ARGB32);
    installed.fill(Qt::red);
    ASSERT_TRUE(installed.save(folder + QStringLiteral("/com.vorelt.vistrela.png")));
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    configureApplication(*application);
    EXPECT_EQ(QApplication::windowIcon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));

    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}

} // namespace
