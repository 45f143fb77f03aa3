#include "app/AppEntry.h"
#include "core/async/DeferredDeletions.h"
#include "core/async/EventBoundary.h"
#include "core/channel/MethodChannel.h"
#include "core/platform/PlatformServices.h"
#include "host/ApplicationSetup.h"
#include "host/BookmarkStore.h"
#include "host/GalleryPhotoPicker.h"
#include "host/GalleryRenditionMaker.h"
#include "host/HostChannelHandler.h"
#include "host/LaunchAtLoginEntry.h"
#include "host/MainWindow.h"
#include "lab/LabConsole.h"
#include "showlab/ScriptedFileDialog.h"
#include "showlab/ShowLabDriver.h"

#include <QApplication>

namespace {

QCoro::Task<> startApplication(QStringList arguments) {
    const bool thisInstanceRuns = co_await runApp(std::move(arguments));
    if (!thisInstanceRuns)
        QCoreApplication::exit(2);
}

} // namespace

// The program with its host shell as a user runs it, inside a lab namespace, with a lab console that
// uses its window: the file dialog answers with what the lab picks, and the window's taps come from the
// lab's commands. It ends when its input closes or on "quit".
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    configureApplication(application);

    MainWindow window;
    PlatformServices::instance().registerAppWindow(&window);

    BookmarkStore bookmarks;
    GalleryRenditionMaker renditions;
    auto dialog = std::make_unique<ScriptedFileDialog>();
    ScriptedFileDialog& files = *dialog;
    GalleryPhotoPicker photoPicker(std::move(dialog));
    const LaunchAtLoginEntry launchAtLogin = LaunchAtLoginEntry::forThisProgram();
    HostChannelHandler channelHandler(
        HostChannelParts{[] { return true; }, launchAtLogin, photoPicker, bookmarks, renditions});
    MethodChannel::named(MethodChannel::hostChannelName)
        .setHandler([&channelHandler](const QString& method, const QVariantMap& arguments,
                                      MethodChannel::Respond respond) {
            channelHandler.handle(method, arguments, respond);
        });

    ShowLabDriver driver(window, files);
    LabConsole console([&driver](const QStringList& words) {
        if (words.first() == QLatin1String("quit"))
            QCoreApplication::quit();
        else if (!driver.handle(words))
            LabConsole::emitLine(QStringLiteral("unknown-command ") + words.join(QLatin1Char(' ')));
    });
    QObject::connect(&console, &LabConsole::inputClosed, &application, &QCoreApplication::quit);

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    runGuarded(startApplication(arguments), [](std::exception_ptr error) {
        LabConsole::emitLine(QStringLiteral("fatal ") + describeException(error));
        QCoreApplication::exit(3);
    });

    const int status = QApplication::exec();
    shutDownApp();
    deleteDeferredObjects();
    MethodChannel::named(MethodChannel::hostChannelName).setHandler({});
    PlatformServices::instance().registerAppWindow(nullptr);
    return status;
}
