#include "core/async/SystemClock.h"
#include "lab/DnsSdCommands.h"
#include "lab/LabConsole.h"
#include "network/mdns/AvahiDnsSdBackend.h"

#include <QCoreApplication>

// A headless peer for the discovery tests: it runs inside a lab namespace and does what the test writes
// to its standard input, reporting on its standard output. It ends when its input closes or on "quit".
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("vorelt"));
    QCoreApplication::setApplicationName(QStringLiteral("vistrela"));

    auto clock = std::make_shared<SystemClock>();
    DnsSdCommands dnsSd(std::make_unique<AvahiDnsSdBackend>(clock));
    LabConsole console([&](const QStringList& words) {
        if (words.first() == QLatin1String("quit")) {
            QCoreApplication::quit();
            return;
        }
        if (!dnsSd.handle(words))
            LabConsole::emitLine(QStringLiteral("unknown-command ") + words.join(QLatin1Char(' ')));
    });
    QObject::connect(&console, &LabConsole::inputClosed, &application, &QCoreApplication::quit);
    LabConsole::emitLine(QStringLiteral("ready"));
    return QCoreApplication::exec();
}
