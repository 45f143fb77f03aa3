#include "app/AppEntry.h"
#include "core/async/DeferredDeletions.h"
#include "core/async/EventBoundary.h"
#include "core/platform/PlatformServices.h"
#include "host/ApplicationSetup.h"
#include "host/HostChannelService.h"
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

    auto dialog = std::make_unique<ScriptedFileDialog>();
    ScriptedFileDialog& files = *dialog;
    HostChannelService hostChannel([] { return true; }, std::move(dialog));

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
    PlatformServices::instance().registerAppWindow(nullptr);
    return status;
}
