/*
 * Drives device discovery by commands given as lists of words and answers with lines on
 * LabConsole. handle() picks a coroutine for the command and passes it to runGuarded; the
 * coroutines share one ProviderContainer, whose storage, device data, clock and system colours the
 * constructor replaces. The return value of handle() only says whether a command was accepted, so
 * its outcome has to be read from the emitted lines. "start" applies the settings before it starts
 * the server, and device changes are reported whenever the registry's notifier signals them.
 */
#include "lab/DiscoveryPeer.h"

#include "core/async/Clock.h"
#include "core/async/ClockProvider.h"
#include "core/async/EventBoundary.h"
#include "core/identity/SecurityProvider.h"
#include "core/identity/StoredSecurityContext.h"
#include "core/logging/LogHub.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "core/netstate/NetworkStateProvider.h"
#include "core/platform/DeviceInfo.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PersistenceService.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/startup/StartupProviders.h"
#include "core/state/ProviderContainer.h"
#include "lab/LabConsole.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/favorites/FavoritesProvider.h"
#include "network/mdns/MdnsProvider.h"
#include "network/multicast/MulticastProvider.h"
#include "network/multicast/MulticastService.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/scan/ScanService.h"
#include "network/server/ServerProvider.h"
#include "network/server/ServerService.h"

#include <QPointer>

namespace {

// Takes the first word that begins with the key and an equals sign: "port=4000" gives "4000" for
// "port". The sign is part of the match, so a longer key with the same beginning is not taken for
// it.
QString valueOf(const QStringList& words, const QString& key) {
    for (const QString& word : words) {
        if (word.startsWith(key + QLatin1Char('=')))
            return word.mid(key.size() + 1);
    }
    // An absent key gives an empty string, and so does "alias=". applySettings treats both as not
    // given.
    return QString();
}

// The words are taken by value because the coroutine can be suspended after the caller's list is
// gone. The container is a bare pointer and has to outlive the coroutine. Settings without a word
// keep their present value.
QCoro::Task<> applySettings(ProviderContainer* container, QStringList words) {
    SettingsNotifier& settings = container->get(settingsProvider);
    if (const QString alias = valueOf(words, QStringLiteral("alias")); !alias.isEmpty())
        co_await settings.setAlias(alias);
    if (const QString port = valueOf(words, QStringLiteral("port")); !port.isEmpty())
        co_await settings.setPort(port.toInt());
    // Only "1" switches the scan on; any other value that is not empty, "true" included, switches
    // it off. The two switches below follow the same rule.
    if (const QString multicast = valueOf(words, QStringLiteral("multicast")); !multicast.isEmpty())
        co_await settings.setMulticastScan(multicast == QLatin1String("1"));
    if (const QString mdns = valueOf(words, QStringLiteral("mdns")); !mdns.isEmpty())
        co_await settings.setMdnsScan(mdns == QLatin1String("1"));
    if (const QString fullNet = valueOf(words, QStringLiteral("fullnet")); !fullNet.isEmpty())
        co_await settings.setFullNetScan(fullNet == QLatin1String("1"));
    if (const QString range = valueOf(words, QStringLiteral("range")); !range.isEmpty())
        co_await settings.setScanIpRange(range);
}

QCoro::Task<> start(ProviderContainer* container, QStringList words) {
    // Must come first, because the server takes its values from the settings.
    co_await applySettings(container, words);
    container->get(networkStateProvider).refresh();
    std::optional<ServerState> server = co_await container->get(serverProvider).startFromSettings();
    // The heartbeat runs from here on, as it does once the registry's services are up.
    container->read(scanServiceProvider);
    co_await container->get(multicastProvider).applyMulticastSettings();
    // Emitted after the server and multicast steps, so whoever waits for this line can go on from
    // there. A port of -1 means that no server state came back.
    LabConsole::emitLine(QStringLiteral("started %1 %2")
                             .arg(server ? server->port : -1)
                             .arg(container->get(securityProvider).certificateHash));
}

// Serves both scan commands, with the first word choosing between them. "force" counts for both,
// "light" only for the smart scan, and their place among the words does not matter.
QCoro::Task<> scan(ProviderContainer* container, QStringList words) {
    ScanService& scans = container->get(scanServiceProvider);
    if (words.first() == QLatin1String("smart-scan"))
        co_await scans.smartScan(words.contains(QStringLiteral("light")),
                                 words.contains(QStringLiteral("force")));
    else
        co_await scans.quickScan(words.contains(QStringLiteral("force")));
    // Reached only when the awaited scan has ended without an exception.
    LabConsole::emitLine(QStringLiteral("scan-done"));
}

// Needs the address, port and fingerprint at positions 1 to 3; handle() checks for four words
// before it calls this.
QCoro::Task<> storePairedFavorite(ProviderContainer* container, QStringList words) {
    FavoriteDevice favorite;
    // Derived from the address, so repeating the command for one address gives the same id again.
    favorite.id = QStringLiteral("lab-") + words[1];
    favorite.ip = words[1];
    favorite.port = words[2].toInt();
    favorite.fingerprint = words[3];
    favorite.alias = QStringLiteral("Favourite ") + words[1];
    favorite.deviceType = DeviceType::Linux;
    favorite.pairId = QStringLiteral("lab-pair-") + words[1];
    QCoro::Task<> storing = container->get(favoritesProvider).dispatch(UpsertFavoriteAction{favorite});
    co_await std::move(storing);
    LabConsole::emitLine(QStringLiteral("favorite-stored"));
}

QCoro::Task<> leave(ProviderContainer* container, QPointer<DiscoveryPeer> peer) {
    co_await container->get(multicastProvider).announceExit();
    // The peer may be destroyed while the farewell is under way. The QPointer is then null and no
    // signal is sent.
    if (peer)
        emit peer->finished();
}

} // namespace

DiscoveryPeer::DiscoveryPeer(std::shared_ptr<PersistenceService> persistence, QObject* parent)
    : QObject(parent) {
    // Registered before the container is built, so records logged during its construction are
    // printed as well.
    logListener_ = LogHub::root().listen([](const LogRecord& record) {
        // Records of this logger are printed at any level and always as "log", even warnings;
        // other loggers are heard only from Warning upwards.
        if (record.loggerName == QLatin1String("Network"))
            LabConsole::emitLine(QStringLiteral("log ") + record.message);
        else if (record.level >= LogLevel::Warning)
            LabConsole::emitLine(
                QStringLiteral("warning %1 %2 %3")
                    .arg(record.loggerName, record.message, record.error.value_or(QString())));
    });
    // The peer keeps clock_ and shares it with the container, so "advance" moves the very clock
    // the providers use. The fixed device data keeps the peer independent of the machine it runs
    // on, and the empty optional stands for no system colours.
    container_ = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        overrideProvider(persistenceProvider, std::move(persistence)),
        overrideProvider(deviceRawInfoProvider,
                         std::make_shared<DeviceInfo>(DeviceInfo{DeviceType::Linux, QStringLiteral("Lab")})),
        overrideProvider(clockProvider, std::static_pointer_cast<Clock>(clock_)),
        overrideProvider(dynamicColorProvider, std::make_shared<std::optional<SystemColors>>())});
    connect(&container_->get(nearbyDevicesProvider), &Notifier::changed, this, &DiscoveryPeer::reportDevices);
}

DiscoveryPeer::~DiscoveryPeer() {
    // The root hub outlives the peer, so the listener has to be taken out by hand. This happens
    // before the members are destroyed, so records logged while the container goes down are not
    // printed.
    LogHub::root().unlisten(logListener_);
}

// The list must not be empty, since the first word is read unchecked. True means the command was
// accepted, not that it has succeeded.
bool DiscoveryPeer::handle(const QStringList& words) {
    const QString& command = words.first();
    const Logger logger(QStringLiteral("Lab"));
    if (command == QLatin1String("start")) {
        runGuarded(start(container_.get(), words), logger, QStringLiteral("start failed"));
    } else if (command == QLatin1String("smart-scan") || command == QLatin1String("quick-scan")) {
        runGuarded(scan(container_.get(), words), logger, QStringLiteral("scan failed"));
    } else if (command == QLatin1String("paired-favorite") && words.size() == 4) {
        runGuarded(storePairedFavorite(container_.get(), words), logger, QStringLiteral("favorite failed"));
    } else if (command == QLatin1String("advance") && words.size() == 2) {
        // The number is in milliseconds, so "advance 5000" skips five seconds. This command needs
        // no coroutine and answers at once.
        clock_->skip(std::chrono::milliseconds(words[1].toLongLong()));
        LabConsole::emitLine(QStringLiteral("advanced"));
    } else if (command == QLatin1String("exit")) {
        runGuarded(leave(container_.get(), this), logger, QStringLiteral("exit failed"));
    } else {
        // Also reached by "paired-favorite" and "advance" with the wrong number of words.
        return false;
    }
    return true;
}

// Prints the complete list on each change, not the difference, with each device as
// ip/fingerprint/alias. An empty list still gives a line, with nothing after "devices ".
void DiscoveryPeer::reportDevices() {
    QStringList devices;
    for (const Device& device : container_->get(nearbyDevicesProvider).state().devices)
        devices.append(device.ip + QLatin1Char('/') + device.fingerprint + QLatin1Char('/') + device.alias);
    LabConsole::emitLine(QStringLiteral("devices ") + devices.join(QLatin1Char(',')));
}
