/*
 * Assembles a provider container with replacements for stored settings, device information, time
 * and server options. The store is filled first, then wrapped in the persistence service, and only
 * then is the container made over both, so that whatever reads the settings finds an identity and
 * an alias already there.
 */
#include "ui/FirstFrameTestContainer.h"

#include "core/async/ClockProvider.h"
#include "core/identity/SecurityContextGenerator.h"
#include "core/platform/DeviceInfo.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PreferenceKeys.h"
#include "network/server/ServerService.h"
#include "support/FakeUiLanguage.h"

namespace {

QCoro::Task<> nothing() {
    co_return;
}

} // namespace

FirstFrameTestContainer::FirstFrameTestContainer(std::vector<ProviderOverride> extra) {
    const StoredSecurityContext& own = identity();
    store->seed(PreferenceKey::privateKey, own.privateKey);
    store->seed(PreferenceKey::certificate, own.certificate);
    store->seed(PreferenceKey::fingerprint, own.certificateHash);
    store->seed(PreferenceKey::alias, QStringLiteral("Test Desk"));
    persistence = std::make_shared<PersistenceService>(store, std::make_shared<FakeUiLanguage>());
    auto serverOptions = std::make_shared<ServerService::Options>(
        ServerService::Options{ServerHooks{&nothing, &nothing, [](int) {}, &nothing},
                               {},
                               QHostAddress(QHostAddress::LocalHost),
                               {}});
    std::vector<ProviderOverride> overrides{
        overrideProvider(persistenceProvider, persistence),
        overrideProvider(deviceRawInfoProvider, std::make_shared<DeviceInfo>(DeviceInfo{
                                                    DeviceType::Linux, QStringLiteral("Test OS 1")})),
        overrideProvider(clockProvider, std::static_pointer_cast<Clock>(clock)),
        overrideProvider(serverOptionsProvider, serverOptions)};
    // Moved in after the defaults, so a caller's replacement for the same provider stands later in
    // the list.
    for (ProviderOverride& replacement : extra)
        overrides.push_back(std::move(replacement));
    container = std::make_unique<ProviderContainer>(std::move(overrides));
}

const StoredSecurityContext& FirstFrameTestContainer::identity() {
    // A static local is made on the first call and shared by later ones, so containers in one
    // process have the same key, certificate and fingerprint.
    static const StoredSecurityContext made = generateSecurityContext(QStringLiteral("Vistrela"));
    return made;
}
