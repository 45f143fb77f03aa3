/*
 * Runs introductions and pairings between whole installations over loopback and checks what each
 * side records. An introduction goes from one registry to the other's port, and the device it
 * returns is what the pairing is started with. On the receiving side the test plays the user,
 * approving or declining through the request actions. A pairing stays open until that answer
 * comes, so the answer has to be arranged before a test waits for the pairing.
 */
#include "core/settings/IniPreferenceStore.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PersistenceService.h"
#include "network/fakes/QtPrinters.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/fixtures/TestInstallation.h"
#include "network/pairing/PairingProvider.h"
#include "network/pairing/PairingRequestActions.h"
#include "network/pairing/PairingService.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "support/WaitFor.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Two installations on loopback, each with its own configuration folder, port and identity, meet the
// way two computers on a network do: an introduction both ways, then pairing.

namespace {

const QString loopback = QStringLiteral("127.0.0.1");

std::shared_ptr<PreferenceStore> storeIn(const QTemporaryDir& folder) {
    return IniPreferenceStore::open(folder.filePath(QStringLiteral("config/vistrela.conf")));
}

class TwoInstancesTest : public ::testing::Test {
protected:
    TwoInstancesTest()
        : alpha(TestInstallation::Options{QStringLiteral("Alpha"), nullptr, storeIn(alphaFolder), {}})
        , bravo(TestInstallation::Options{QStringLiteral("Bravo"), nullptr, storeIn(bravoFolder), {}}) {
        alpha.start();
        bravo.start();
    }

    // Alpha's record of Bravo, from Alpha's introduction to it.
    Device introduce() {
        const std::optional<Device> met = test::waitFor(alpha.registry().hello(loopback, bravo.port()));
        // ASSERT_TRUE returns without a value and cannot be used in a function that has a result;
        // the exception fails the test instead.
        if (!met)
            throw std::runtime_error("Bravo did not answer the introduction");
        return *met;
    }
    QStringList storedFavorites(TestInstallation& installation) {
        return installation.container().get(persistenceProvider).getFavoriteDevices();
    }

    // Declared before the installations, whose stores are opened inside these folders. Destruction
    // runs the other way, so the installations are gone before their folders are deleted.
    QTemporaryDir alphaFolder;
    QTemporaryDir bravoFolder;
    TestInstallation alpha;
    TestInstallation bravo;
};

} // namespace

TEST_F(TwoInstancesTest, AnIntroductionRecordsEachAtTheOther) {
    const Device metBravo = introduce();
    EXPECT_EQ(metBravo.fingerprint, bravo.fingerprint());
    EXPECT_EQ(metBravo.port, bravo.port());
    EXPECT_EQ(metBravo.alias, QStringLiteral("Bravo"));
    EXPECT_EQ(alpha.registry().findByFingerprint(bravo.fingerprint()), metBravo);

    // Bravo made no introduction of its own: it knows Alpha only from the one it received.
    const std::optional<Device> metAlpha = bravo.registry().findByFingerprint(alpha.fingerprint());
    ASSERT_TRUE(metAlpha);
    EXPECT_EQ(metAlpha->ip, loopback);
    EXPECT_EQ(metAlpha->port, alpha.port()) << "the port Alpha serves on, from its hello";
    EXPECT_EQ(metAlpha->alias, QStringLiteral("Alpha"));
}

TEST_F(TwoInstancesTest, PairedDevicesStoreEachOtherUnderCrossedIds) {
    auto approve = std::make_shared<PairingRequestActions>(bravo.pairingRequestServices());
    // Set before the pairing starts, because Alpha's pair() finishes only once Bravo has answered.
    // The callback shares ownership of the actions, so they last as long as it does.
    bravo.ui().onPairingRequestPage = [approve](const FavoriteDevice& candidate,
                                                const std::shared_ptr<PairResponseChannel>& request) {
        approve->approve(candidate, request);
    };

    test::waitFor(alpha.container().get(pairingProvider).pair(introduce(), true));

    const FavoriteList alphaKeeps = alpha.favorites().state();
    const FavoriteList bravoKeeps = bravo.favorites().state();
    ASSERT_EQ(alphaKeeps.size(), 1);
    ASSERT_EQ(bravoKeeps.size(), 1);
    EXPECT_EQ(alphaKeeps[0].fingerprint, bravo.fingerprint());
    EXPECT_EQ(bravoKeeps[0].fingerprint, alpha.fingerprint());
    // Each side has its own id for the pairing and keeps the other's as pairId: if Alpha stores id
    // a with pairId b, Bravo stores id b with pairId a.
    EXPECT_EQ(alphaKeeps[0].pairId, bravoKeeps[0].id);
    EXPECT_EQ(bravoKeeps[0].pairId, alphaKeeps[0].id);
    EXPECT_NE(alphaKeeps[0].id, bravoKeeps[0].id);
    EXPECT_EQ(alphaKeeps[0].port, bravo.port());
    EXPECT_EQ(bravoKeeps[0].port, alpha.port());
    EXPECT_EQ(alpha.ui().outcomes.last(),
              (PairingOutcome{PairingOutcome::Kind::Paired, QStringLiteral("Bravo")}));

    // Decodes the stored entries again, to show that the lists in memory were written out as well.
    EXPECT_EQ(FavoriteDevicesNotifier::decode(storedFavorites(alpha)), alphaKeeps) << "in Alpha's own folder";
    EXPECT_EQ(FavoriteDevicesNotifier::decode(storedFavorites(bravo)), bravoKeeps) << "in Bravo's own folder";
}

TEST_F(TwoInstancesTest, ASecondRequestWhileOneWaitsIsBusyAndADeclineStoresNothing) {
    TestInstallation charlie(TestInstallation::Options{QStringLiteral("Charlie"), nullptr, nullptr, {}});
    charlie.start();
    const Device metBravo = introduce();
    const std::optional<Device> charlieMetBravo =
        test::waitFor(charlie.registry().hello(loopback, bravo.port()));
    ASSERT_TRUE(charlieMetBravo);

    bool alphaDone = false;
    // The task is a parameter, so the coroutine frame owns it until it has finished.
    auto run = [](QCoro::Task<> task, bool* finished) -> QCoro::Task<> {
        co_await std::move(task);
        *finished = true;
    };
    // Not waited for: the request stays open until Bravo answers, and Charlie has to ask in the
    // meantime.
    run(alpha.container().get(pairingProvider).pair(metBravo, true), &alphaDone);
    // Alpha's request must have reached Bravo before Charlie sends one; otherwise Charlie's could
    // come first and Alpha would be the one told busy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bravo.ui().pushedPages.size() == 1; }, 10'000));

    // This can be waited for, since the busy answer needs no decision at Bravo, and no second page
    // is opened for it.
    test::waitFor(charlie.container().get(pairingProvider).pair(*charlieMetBravo, true));
    EXPECT_EQ(charlie.ui().outcomes.last(),
              (PairingOutcome{PairingOutcome::Kind::Busy, QStringLiteral("Bravo")}));
    EXPECT_EQ(bravo.ui().pushedPages.size(), 1);

    // Only one page was pushed, so request 0 is Alpha's. Declining it lets Alpha's waiting pair()
    // finish.
    PairingRequestActions(bravo.pairingRequestServices()).decline(bravo.ui().pushedRequests.value(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return alphaDone; }, 10'000));
    EXPECT_EQ(alpha.ui().outcomes.last(),
              (PairingOutcome{PairingOutcome::Kind::Declined, QStringLiteral("Bravo")}));
    EXPECT_TRUE(alpha.favorites().state().isEmpty());
    EXPECT_TRUE(bravo.favorites().state().isEmpty());
    EXPECT_TRUE(charlie.favorites().state().isEmpty());
}
