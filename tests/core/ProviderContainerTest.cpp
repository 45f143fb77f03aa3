/*
 * Checks how a ProviderContainer builds, shares, overrides and releases its values, along with the
 * StateNotifier and Lazy types used beside it. The providers are namespace constants pairing a
 * name with a factory, and a factory runs only when a container is asked for its value. Each test
 * makes its own containers, so cached values don't carry over between tests. The factories and
 * destructors do write to the globals builds and releases, so a test that checks one of these
 * resets it first.
 */
#include "core/state/ProviderContainer.h"
#include "core/platform/DeviceInfo.h"
#include "core/settings/PersistenceProvider.h"
#include "core/startup/StartupProviders.h"
#include "core/state/Lazy.h"
#include "core/state/ProviderCycleError.h"
#include "core/state/ProviderNotInitialized.h"
#include "core/state/StateNotifier.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

struct Counter {
    int value = 0;
    // Compares by value, so setting 3 twice offers the notifier a record equal to the one it
    // holds.
    bool operator==(const Counter&) const = default;
};

class CounterNotifier : public StateNotifier<Counter> {
public:
    CounterNotifier()
        : StateNotifier<Counter>(Counter{}) {}
    void set(int value) { setState(Counter{value}); }
};

int builds = 0;
// Counts factory runs across all containers, which tells a cached read from a second build.
const Provider<CounterNotifier> counterProvider{"counterProvider", [](ProviderContainer&) {
                                                    ++builds;
                                                    return std::make_shared<CounterNotifier>();
                                                }};

std::vector<std::string> releases;
struct Tracked {
    explicit Tracked(std::string trackedName)
        : name(std::move(trackedName)) {}
    // The destructor body runs before the members are destroyed, so name is still valid when it is
    // copied into the log.
    ~Tracked() { releases.push_back(name); }
    std::string name;
};
const Provider<Tracked> baseProvider{"base",
                                     [](ProviderContainer&) { return std::make_shared<Tracked>("base"); }};
// Reads the base while it is built but keeps no reference: only the container's order decides.
const Provider<Tracked> dependentProvider{"dependent", [](ProviderContainer& c) {
                                              c.read(baseProvider);
                                              return std::make_shared<Tracked>("dependent");
                                          }};

// Turns the expected exception into text that can be compared. An exception of another type passes
// through and fails the test, and a read that succeeds gives "no failure".
template <class T> std::string failureOf(ProviderContainer& container, const Provider<T>& provider) {
    try {
        container.read(provider);
    } catch (const ProviderNotInitialized& e) {
        return e.what();
    }
    return "no failure";
}

TEST(ProviderContainer, buildsEachValueOnceAndPerContainer) {
    builds = 0;
    ProviderContainer first;
    // read hands out shared pointers, so this compares object identity and not equal counters.
    EXPECT_EQ(first.read(counterProvider), first.read(counterProvider));
    EXPECT_EQ(builds, 1);
    ProviderContainer second;
    // The read on first comes from its cache, so only second builds here and the count goes from 1
    // to 2.
    EXPECT_NE(second.read(counterProvider), first.read(counterProvider));
    EXPECT_EQ(builds, 2);
}

TEST(ProviderContainer, releasesInReverseOrderOfCreation) {
    releases.clear();
    {
        // The inner block destroys the container before the log is checked. Reading the dependent
        // builds the base on the way, so the base is finished first and must go last.
        ProviderContainer container;
        container.read(dependentProvider);
    }
    EXPECT_EQ(releases, (std::vector<std::string>{"dependent", "base"}));
}

TEST(ProviderContainer, startUpProvidersFailUntilOverridden) {
    ProviderContainer container;
    EXPECT_EQ(failureOf(container, persistenceProvider), "persistenceProvider not initialized");
    EXPECT_EQ(failureOf(container, deviceRawInfoProvider), "deviceRawInfoProvider not initialized");
    // This provider's message carries no name, unlike the two above.
    EXPECT_EQ(failureOf(container, dynamicColorProvider), "not initialized");
    // The start-up arguments have a usable default, an empty list, so they need no override.
    EXPECT_TRUE(container.get(startupArgumentsProvider).isEmpty());
}

TEST(ProviderContainer, overridesReplaceTheFactories) {
    auto info = std::make_shared<DeviceInfo>(DeviceInfo{DeviceType::Linux, QStringLiteral("Linux")});
    ProviderContainer container(
        {overrideProvider(deviceRawInfoProvider, info),
         overrideProvider(startupArgumentsProvider,
                          std::make_shared<QStringList>(QStringList{QStringLiteral("-v")})),
         overrideProvider(dynamicColorProvider,
                          std::make_shared<std::optional<SystemColors>>(std::nullopt))});
    // Compares pointers: the override hands out the very object it was given, not a copy.
    EXPECT_EQ(container.read(deviceRawInfoProvider), info);
    EXPECT_EQ(container.get(startupArgumentsProvider), QStringList{QStringLiteral("-v")});
    // An override holding an empty optional still counts as a value. Without the override, the
    // same provider throws.
    EXPECT_FALSE(container.get(dynamicColorProvider).has_value());
}

TEST(StateNotifier, publishesOnlyWhenTheRecordDiffers) {
    CounterNotifier notifier;
    QSignalSpy changes(&notifier, &Notifier::changed);
    // Equal to the initial value, so nothing is published. After it, the first 3 publishes and the
    // second does not, which makes one signal in total.
    notifier.set(0);
    EXPECT_EQ(changes.count(), 0);
    notifier.set(3);
    notifier.set(3);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(notifier.state().value, 3);
}

// Declared ahead because the next factory names it before its definition. The factories run only
// on a read, when both constants exist.
extern const Provider<int> cycleStartProvider;
const Provider<int> cycleMiddleProvider{"cycleMiddleProvider", [](ProviderContainer& container) {
                                            return std::make_shared<int>(container.get(cycleStartProvider));
                                        }};
const Provider<int> cycleStartProvider{"cycleStartProvider", [](ProviderContainer& container) {
                                           return std::make_shared<int>(container.get(cycleMiddleProvider));
                                       }};

TEST(ProviderContainer, aReadCycleFailsNamingItsProviders) {
    ProviderContainer container;
    try {
        // The start factory asks for the middle one, whose factory asks for the start again while
        // it is still being built.
        container.read(cycleStartProvider);
        FAIL() << "the cycle was not detected";
    } catch (const ProviderCycleError& error) {
        EXPECT_STREQ(error.what(),
                     "Provider read cycle: cycleStartProvider -> cycleMiddleProvider -> cycleStartProvider");
    }
    // The failed build leaves nothing half made: the container still serves other providers.
    EXPECT_FALSE(container.has(cycleStartProvider));
    EXPECT_TRUE(container.get(startupArgumentsProvider).isEmpty());
}

TEST(Lazy, resolvesOnEveryUseAndRefusesWhenUnset) {
    ProviderContainer container;
    const Lazy<QStringList> arguments = Lazy<QStringList>::fromProvider(container, startupArgumentsProvider);
    // Making the Lazy builds nothing; the first get() does.
    EXPECT_FALSE(container.has(startupArgumentsProvider));
    EXPECT_TRUE(arguments.get()->isEmpty());
    EXPECT_EQ(arguments.get(), container.read(startupArgumentsProvider));
    EXPECT_THROW(Lazy<int>().get(), std::logic_error);
}

TEST(Lazy, givesAServiceThatWasNotMadeYetOnlyWhenUsed) {
    ProviderContainer container;
    const Lazy<QStringList> arguments = Lazy<QStringList>::fromProvider(container, startupArgumentsProvider);
    // Null means "not built yet", and asking does not trigger the build.
    EXPECT_EQ(arguments.ifBuilt(), nullptr);
    EXPECT_FALSE(container.has(startupArgumentsProvider)) << "asking made nothing";
    const std::shared_ptr<QStringList> made = arguments.get();
    EXPECT_EQ(arguments.ifBuilt(), made);

    const auto given = std::make_shared<int>(7);
    EXPECT_EQ(Lazy<int>::of(given).ifBuilt(), given);
    // A Lazy without a source throws even here, which keeps that mistake apart from the null of an
    // unbuilt service.
    EXPECT_THROW(Lazy<int>().ifBuilt(), std::logic_error);
}

} // namespace
