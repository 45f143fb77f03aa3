#include "core/async/EventBoundary.h"
#include "core/async/SystemClock.h"
#include "core/settings/PersistenceService.h"
#include "i18n/AppUiLanguage.h"
#include "lab/DiscoveryPeer.h"
#include "lab/DnsSdCommands.h"
#include "lab/LabConsole.h"
#include "network/mdns/AvahiDnsSdBackend.h"

#include <QCoreApplication>

namespace {

QCoro::Task<> run(QCoreApplication* application) {
    std::shared_ptr<PersistenceService> persistence =
        co_await PersistenceService::initialize(std::make_shared<AppUiLanguage>());
    auto* dnsSd =
        new DnsSdCommands(std::make_unique<AvahiDnsSdBackend>(std::make_shared<SystemClock>()), application);
    auto* peer = new DiscoveryPeer(persistence, application);
    QObject::connect(peer, &DiscoveryPeer::finished, application, &QCoreApplication::quit);
    auto* console = new LabConsole(
        [dnsSd, peer](const QStringList& words) {
            if (words.first() == QLatin1String("quit")) {
                QCoreApplication::quit();
                return;
            }
            if (!dnsSd->handle(words) && !peer->handle(words))
                LabConsole::emitLine(QStringLiteral("unknown-command ") + words.join(QLatin1Char(' ')));
        },
        application);
    QObject::connect(console, &LabConsole::inputClosed, application, &QCoreApplication::quit);
    LabConsole::emitLine(QStringLiteral("ready"));
}

} // namespace

// A headless peer for the discovery tests: it runs inside a lab namespace and does what the test writes
// to its standard input, reporting on its standard output. It ends when its input closes, on "quit",
// or after "exit".
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("vorelt"));
    QCoreApplication::setApplicationName(QStringLiteral("vistrela"));
    runGuarded(run(&application), [](std::exception_ptr error) {
        LabConsole::emitLine(QStringLiteral("fatal ") + describeException(error));
        QCoreApplication::exit(3);
    });
    return QCoreApplication::exec();
}
