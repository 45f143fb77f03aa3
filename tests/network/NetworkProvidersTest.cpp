/*
 * Makes the services of the device network side by side in a single container and checks that
 * reading their providers yields objects. On top of what the test container brings, just the
 * DNS-SD backend is replaced, so a provider that cannot be made next to the others fails here.
 */
#include "core/state/ProviderContainer.h"
#include "fakes/FakeDnsSd.h"
#include "network/clients/ApiClientsProvider.h"
#include "network/discovery/DiscoveryHttpClientProvider.h"
#include "network/favorites/FavoritesProvider.h"
#include "network/mdns/MdnsProvider.h"
#include "network/multicast/MulticastProvider.h"
#include "network/pairing/PairingProvider.h"
#include "network/records/OwnDeviceProvider.h"
#include "network/registry/AnnouncedDeviceRegistrar.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/server/ServerProvider.h"
#include "support/NetworkTestContainer.h"

#include <gtest/gtest.h>

namespace {

// The services reach each other through lazy accessors where they would otherwise read themselves again
// while being made; one container makes them all, each once. Only the providers' headers are needed.
TEST(NetworkProviders, everyServiceOfTheDeviceNetworkIsMadeInOneContainer) {
    // The override is in place before the first read, so the mDNS service is made over the fake
    // instead of a DNS-SD daemon.
    NetworkTestContainer world(
        {overrideProvider<DnsSdBackend>(dnsSdBackendProvider, std::make_shared<FakeDnsSdBackend>())});
    ProviderContainer& c = *world.container;

    EXPECT_TRUE(c.read(serverProvider));
    EXPECT_TRUE(c.read(scanServiceProvider));
    EXPECT_TRUE(c.read(networkServicesRestartProvider));
    EXPECT_TRUE(c.read(multicastProvider));
    EXPECT_TRUE(c.read(mdnsProvider));
    EXPECT_TRUE(c.read(pairingProvider));
    EXPECT_TRUE(c.read(ownDeviceProvider));
    EXPECT_TRUE(c.read(announcedDeviceRegistrarProvider));
    EXPECT_TRUE(c.read(discoveryHttpClientProvider));
    EXPECT_TRUE(c.read(apiClientsProvider));
    EXPECT_TRUE(c.read(favoritesProvider));
    // Two reads have to give the same pointer, or users of the service would not share its state.
    EXPECT_EQ(c.read(scanServiceProvider), c.read(scanServiceProvider));
    // The cast turns the notifier's pointer into one to its DiscoveryProbes base, so equal
    // pointers show that both providers give one object.
    EXPECT_EQ(c.read(discoveryProbesProvider).get(),
              static_cast<DiscoveryProbes*>(c.read(nearbyDevicesProvider).get()))
        << "the registry sends the program's probes";
}

} // namespace
