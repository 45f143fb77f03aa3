#include "network/registry/AnnouncedDeviceRegistrar.h"

#include "network/scan/DiscoveryProviders.h"

namespace {

QCoro::Task<> registerWith(std::shared_ptr<AddressScanner> scanner, QString ip, int port,
                           std::optional<QString> fingerprint) {
    QCoro::Task<> registration = scanner->registerAnnouncedDevice(ip, port, fingerprint);
    co_await std::move(registration);
}

} // namespace

std::shared_ptr<AnnouncedDeviceRegistrar> makeAnnouncedDeviceRegistrar(ProviderContainer& container) {
    return std::make_shared<AnnouncedDeviceRegistrar>(
        [&container](QString ip, int port, std::optional<QString> fingerprint) -> QCoro::Task<> {
            return registerWith(container.read(addressScannerProvider), ip, port, fingerprint);
        });
}
