#include "network/registry/AnnouncedDeviceRegistrar.h"

#include "core/state/Lazy.h"
#include "core/state/ProviderContainer.h"
#include "network/scan/AddressScanner.h"
#include "network/scan/DiscoveryProviders.h"

namespace {

QCoro::Task<> registerWith(std::shared_ptr<AddressScanner> scanner, QString ip, int port,
                           std::optional<QString> fingerprint) {
    QCoro::Task<> registration = scanner->registerAnnouncedDevice(ip, port, fingerprint);
    co_await std::move(registration);
}

} // namespace

// The scanner probes through the discovery client, which reaches the server whose info route calls
// this: it is found when a caller announces itself.
const Provider<AnnouncedDeviceRegistrar> announcedDeviceRegistrarProvider{
    "announcedDeviceRegistrarProvider", [](ProviderContainer& container) {
        return std::make_shared<AnnouncedDeviceRegistrar>(
            [scanner = Lazy<AddressScanner>::fromProvider(container, addressScannerProvider)](
                QString ip, int port, std::optional<QString> fingerprint) -> QCoro::Task<> {
                return registerWith(scanner.get(), ip, port, fingerprint);
            });
    }};
