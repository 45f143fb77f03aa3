/*
 * Builds a provider container for tests by seeding the in-memory store with an identity and alias,
 * putting the persistence service over it, and replacing the persistence, device and clock
 * providers. The store and clock stay reachable as members, so a test can change them after
 * construction.
 */
#include "support/NetworkTestContainer.h"

#include "core/async/Clock.h"
#include "core/async/ClockProvider.h"
#include "core/platform/DeviceInfo.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PreferenceKeys.h"
#include "core/startup/StartupProviders.h"
#include "core/state/ProviderContainer.h"
#include "support/FakeUiLanguage.h"
#include "support/TestIdentity.h"

NetworkTestContainer::NetworkTestContainer(std::vector<ProviderOverride> extra) {
    const StoredSecurityContext& own = identity();
    // Seeded before the persistence service is built, so the service finds an identity and an
    // alias from its first read.
    store->seed(PreferenceKey::privateKey, own.privateKey);
    store->seed(PreferenceKey::certificate, own.certificate);
    store->seed(PreferenceKey::fingerprint, own.certificateHash);
    store->seed(PreferenceKey::alias, QStringLiteral("Test Desk"));
    persistence = std::make_shared<PersistenceService>(store, std::make_shared<FakeUiLanguage>());
    std::vector<ProviderOverride> overrides{
        overrideProvider(persistenceProvider, persistence),
        overrideProvider(deviceRawInfoProvider, std::make_shared<DeviceInfo>(DeviceInfo{
                                                    DeviceType::Linux, QStringLiteral("Test OS 1")})),
        overrideProvider(clockProvider, std::static_pointer_cast<Clock>(clock))};
    // Appended after the defaults, so the caller's replacements come later in the list.
    for (ProviderOverride& replacement : extra)
        overrides.push_back(std::move(replacement));
    container = std::make_unique<ProviderContainer>(std::move(overrides));
}

const StoredSecurityContext& NetworkTestContainer::identity() {
    // Built on first use and kept for the process, so the returned reference stays valid.
    static const StoredSecurityContext made = TestIdentity::named(QStringLiteral("Vistrela")).stored();
    return made;
}
