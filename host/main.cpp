#include "app/AppEntry.h"
#include "core/async/DeferredDeletions.h"
#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/platform/DesktopEventChannel.h"
#include "core/platform/PlatformServices.h"
#include "host/ApplicationSetup.h"
#include "host/DriverShaderCache.h"
#include "host/HostChannelService.h"
#include "host/MainWindow.h"
#include "host/QtFileSelectionDialog.h"
#include "host/QtTrayIcon.h"
#include "host/SessionEndFilter.h"
#include "host/SignalPipe.h"
#include "host/SystemEventSource.h"
#include "host/WindowOnTopCheck.h"

#include <QApplication>

namespace {

QCoro::Task<> startApplication(QStringList arguments, std::optional<QString> shaderCacheTurnedOff) {
    QCoro::Task<bool> running = runApp(std::move(arguments));
    // Here, not before: the start prints the log from its first step, before it first waits.
    if (shaderCacheTurnedOff)
        Logger(QStringLiteral("Init"))
            .warning(QStringLiteral("Too little room for the graphics driver's shader cache in %1; it is "
                                    "off for this run")
                         .arg(*shaderCacheTurnedOff));
    const bool thisInstanceRuns = co_await std::move(running);
    if (!thisInstanceRuns)
        QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char* argv[]) {
    // Before the application and its threads: the driver reads the environment when the first window's
    // drawing starts, and setting a variable is safe only while no other thread reads one.
    std::optional<QString> shaderCacheTurnedOff = DriverShaderCache::turnOffWithoutRoom();
    QApplication application(argc, argv);
    configureApplication(application);

    MainWindow window;
    PlatformServices::instance().registerAppWindow(&window);
    QtTrayIcon trayIcon;
    PlatformServices::instance().registerTrayIcon(&trayIcon);

    HostChannelService hostChannel([&window] { return WindowOnTopCheck::isOnTop(window); },
                                   std::make_unique<QtFileSelectionDialog>(&window));
    QtFileSelectionDialog savePanel(&window);
    PlatformServices::instance().registerSaveFilePanel(&savePanel);

    SignalPipe signalPipe;
    QObject::connect(&signalPipe, &SignalPipe::terminationRequested, &application,
                     [] { DesktopEventChannel::instance().deliver(QStringLiteral("terminate_app")); });
    SystemEventSource systemEvents(QDBusConnection::systemBus());
    // The end of the desktop session asks the program to quit like the system's other requests.
    SessionEndFilter sessionEnd;
    application.installEventFilter(&sessionEnd);
    QObject::connect(&sessionEnd, &SessionEndFilter::sessionEnding, &application,
                     [] { DesktopEventChannel::instance().deliver(QStringLiteral("terminate_app")); });

    // Everything before the event loop runs is start-up; the arguments go to App unchanged.
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    // A failed start-up step ends the start: nothing would be on screen, so the process ends too.
    runGuarded(startApplication(arguments, std::move(shaderCacheTurnedOff)), [](std::exception_ptr error) {
        Logger(QStringLiteral("Init")).severe(QStringLiteral("Start-up failed"), describeException(error));
        QCoreApplication::exit(1);
    });

    const int status = QApplication::exec();
    shutDownApp();
    deleteDeferredObjects();
    PlatformServices::instance().registerSaveFilePanel(nullptr);
    PlatformServices::instance().registerTrayIcon(nullptr);
    PlatformServices::instance().registerAppWindow(nullptr);
    return status;
}
