/*
 * Saves the network form through a NetworkSettingsDialogController and compares the port the save
 * returns, the keys in the fake store and the errors the navigator shows. A table of typed texts
 * covers reading, defaults and refusal; the single tests cover opening, a second press, closing
 * during a save and a failing write. Each test seeds the store of its own SettingsTestWorld before
 * it makes the dialog. To look at a save in progress, a test holds the store's writes and releases
 * them later.
 */
#include "core/async/Completion.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "support/WaitFor.h"
#include "ui/SettingsTestWorld.h"
#include "ui/settings/NetworkSettingsDialogController.h"

#include <gtest/gtest.h>

namespace {

using settings_test::SettingsTestWorld;

// A store whose every network setting differs from what the rows save, so each save writes each key.
void seedNetworkSettings(FakePreferenceStore& store) {
    store.seed(PreferenceKey::port, qint64(50000));
    store.seed(PreferenceKey::multicastGroup, QStringLiteral("224.0.0.10"));
    store.seed(PreferenceKey::multicastPort, qint64(4000));
    store.seed(PreferenceKey::scanIpRange, QStringLiteral("10.0.0.1-5"));
}

// The scan flags are the same in every form: multicast off, mDNS and full-network on. The two that
// are on differ from the false that initialForm gives for the seeded store, so a save has to write
// them for the checks to pass.
NetworkSettingsForm formWith(QString port, QString multicast, QString range) {
    return NetworkSettingsForm{std::move(port), std::move(multicast), std::move(range), false, true, true};
}

struct SaveCase {
    std::string name;
    QString portText;
    QString multicastText;
    QString rangeText;
    // None: the range is refused and nothing is stored.
    std::optional<NetworkSettingsValues> stored;
};

NetworkSettingsValues valuesWith(int port, std::optional<int> multicastPort, std::optional<QString> range) {
    return NetworkSettingsValues{port, QStringLiteral("239.1.2.3"), multicastPort, false, true, true, range};
}

class NetworkDialogSaveTest : public ::testing::TestWithParam<SaveCase> {};

TEST_P(NetworkDialogSaveTest, storesTheFieldsAsReadOrRefusesTheRange) {
    const SaveCase& row = GetParam();
    SettingsTestWorld world;
    seedNetworkSettings(*world.store);
    NetworkSettingsDialogController dialog(world.networkDialog());

    const std::optional<int> result =
        test::waitFor(dialog.save(formWith(row.portText, row.multicastText, row.rangeText)));
    EXPECT_FALSE(dialog.saving());

    if (!row.stored) {
        EXPECT_EQ(result, std::nullopt);
        EXPECT_EQ(world.navigator.errors, QStringList{QStringLiteral("Invalid IP range")});
        // The other fields of the refused rows are valid, such as port 8080, so an empty change
        // list shows that the range is checked before the first write.
        EXPECT_TRUE(world.store->changes().isEmpty()) << world.store->changes().join(u'|').toStdString();
        return;
    }
    const NetworkSettingsValues& expected = *row.stored;
    EXPECT_EQ(result, expected.port);
    EXPECT_TRUE(world.navigator.errors.isEmpty());
    EXPECT_EQ(world.stored(PreferenceKey::port), PreferenceValue(qint64(expected.port)));
    EXPECT_EQ(world.stored(PreferenceKey::multicastGroup), PreferenceValue(expected.multicastGroup));
    // Nullopt here means the key itself is gone. The seeded 4000 would still be found if the save
    // skipped a missing port instead of removing it.
    EXPECT_EQ(world.stored(PreferenceKey::multicastPort),
              expected.multicastPort ? std::optional<PreferenceValue>(qint64(*expected.multicastPort))
                                     : std::nullopt);
    EXPECT_EQ(world.stored(PreferenceKey::scanIpRange),
              expected.scanIpRange ? std::optional<PreferenceValue>(*expected.scanIpRange) : std::nullopt);
    EXPECT_EQ(world.stored(PreferenceKey::multicastScan), PreferenceValue(false));
    EXPECT_EQ(world.stored(PreferenceKey::mdnsScan), PreferenceValue(true));
    EXPECT_EQ(world.stored(PreferenceKey::fullNetScan), PreferenceValue(true));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NetworkDialogSaveTest,
    ::testing::Values(
        SaveCase{"emptyPortGivesTheDefaultAndAnEmptyRangeRemovesIt", "", "239.1.2.3:5000", "",
                 valuesWith(41287, 5000, std::nullopt)},
        SaveCase{"portAboveTheRangeAndGroupAloneRemoveTheMulticastPort", "70000", "239.1.2.3", "",
                 valuesWith(41287, std::nullopt, std::nullopt)},
        SaveCase{"multicastPortZeroIsNone", "8080", "239.1.2.3:0", "192.168.0.1-99",
                 valuesWith(8080, std::nullopt, QStringLiteral("192.168.0.1-99"))},
        SaveCase{"blanksAroundAreTrimmedAndLettersAfterTheColonAreNone", " 8080 ", " 239.1.2.3:abc ",
                 " 192.168.0.1-192.168.0.99 ",
                 valuesWith(8080, std::nullopt, QStringLiteral("192.168.0.1-192.168.0.99"))},
        SaveCase{"lettersInThePortGiveTheDefault", "abc", "239.1.2.3:5000:9", "",
                 valuesWith(41287, 5000, std::nullopt)},
        SaveCase{"aRangeOfExactly65536AddressesIsAccepted", "8080", "239.1.2.3", "10.0.0.0-10.0.255.255",
                 valuesWith(8080, std::nullopt, QStringLiteral("10.0.0.0-10.0.255.255"))},
        SaveCase{"malformedRangeIsRefused", "8080", "239.1.2.3", "192.168.0", std::nullopt},
        SaveCase{"rangeEndingBelowItsStartIsRefused", "8080", "239.1.2.3", "192.168.0.99-1", std::nullopt},
        SaveCase{"rangeWithAnOctetAbove255IsRefused", "8080", "239.1.2.3", "192.168.0.1-300", std::nullopt},
        SaveCase{"rangeOverSixtyFiveThousandAddressesIsRefused", "8080", "239.1.2.3",
                 "1.0.0.0-255.255.255.255", std::nullopt},
        SaveCase{"wordsAreRefused", "8080", "239.1.2.3", "abc", std::nullopt}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return info.param.name; });

TEST(NetworkDialogTest, opensOnTheStoredSettings) {
    SettingsTestWorld world;
    seedNetworkSettings(*world.store);
    NetworkSettingsDialogController dialog(world.networkDialog());
    EXPECT_EQ(dialog.initialForm(),
              (NetworkSettingsForm{QStringLiteral("50000"), QStringLiteral("224.0.0.10:4000"),
                                   QStringLiteral("10.0.0.1-5"), false, false, false}));

    // The same dialog is asked again after the change, so initialForm has to read the settings at
    // the call and not when the dialog was made. Without a port the colon goes too.
    test::waitFor(world.container->get(settingsProvider).setMulticastPort(std::nullopt));
    test::waitFor(world.container->get(settingsProvider).setScanIpRange(std::nullopt));
    EXPECT_EQ(dialog.initialForm().multicastText, QStringLiteral("224.0.0.10"));
    EXPECT_EQ(dialog.initialForm().ipRangeText, QString());
}

TEST(NetworkDialogTest, aSecondPressWhileSavingDoesNothing) {
    SettingsTestWorld world;
    seedNetworkSettings(*world.store);
    NetworkSettingsDialogController dialog(world.networkDialog());
    world.store->holdWrites();

    std::optional<int> first;
    bool firstDone = false;
    // Everything the coroutine needs comes in as parameters, which are copied into its frame.
    // Captures would live in the lambda object instead.
    auto run = [](NetworkSettingsDialogController* target, NetworkSettingsForm form,
                  std::optional<int>* result, bool* done) -> QCoro::Task<> {
        *result = co_await target->save(std::move(form));
        *done = true;
    };
    // A QCoro task starts running when it is called, so the save has already reached its held
    // write when control returns here.
    QCoro::Task<> pending = run(&dialog, formWith("8080", "239.1.2.3", ""), &first, &firstDone);
    ASSERT_TRUE(dialog.saving());
    const QStringList firstWrites = world.store->changes();
    EXPECT_FALSE(firstWrites.isEmpty());

    // This call finishes while writes are still held, so it has to return before it touches the
    // store; 9090 must not show up in the changes either.
    EXPECT_EQ(test::waitFor(dialog.save(formWith("9090", "239.9.9.9", ""))), std::nullopt);
    EXPECT_EQ(world.store->changes(), firstWrites);
    EXPECT_TRUE(dialog.saving());

    world.store->releaseWrites();
    test::waitFor(std::move(pending));
    EXPECT_TRUE(firstDone);
    EXPECT_EQ(first, 8080);
    EXPECT_FALSE(dialog.saving());
    EXPECT_EQ(world.stored(PreferenceKey::port), PreferenceValue(qint64(8080)));
}

TEST(NetworkDialogTest, aDialogClosedDuringTheSaveStoresEverythingButGivesNoPort) {
    SettingsTestWorld world;
    seedNetworkSettings(*world.store);
    auto dialog = std::make_unique<NetworkSettingsDialogController>(world.networkDialog());
    world.store->holdWrites();

    QCoro::Task<std::optional<int>> saving = dialog->save(formWith("8080", "239.1.2.3", ""));
    // The controller is destroyed while its save is suspended, so the rest of the save may not
    // rely on it. The writes still finish, but the result turns from 8080 to nullopt.
    dialog.reset();
    world.store->releaseWrites();
    EXPECT_EQ(test::waitFor(std::move(saving)), std::nullopt);
    EXPECT_EQ(world.stored(PreferenceKey::port), PreferenceValue(qint64(8080)));
    EXPECT_EQ(world.stored(PreferenceKey::multicastPort), std::nullopt);
}

TEST(NetworkDialogTest, aFailingWriteClearsTheBusyMarkAndPassesOn) {
    SettingsTestWorld world;
    seedNetworkSettings(*world.store);
    NetworkSettingsDialogController dialog(world.networkDialog());
    world.store->failWrites(true);
    EXPECT_ANY_THROW(test::waitFor(dialog.save(formWith("8080", "239.1.2.3", ""))));
    EXPECT_FALSE(dialog.saving());
    EXPECT_TRUE(world.navigator.errors.isEmpty());

    world.store->failWrites(false);
    // A busy mark left standing would make this second save return nullopt at once, as a second
    // press does.
    EXPECT_EQ(test::waitFor(dialog.save(formWith("8081", "239.1.2.3", ""))), 8081);
}

} // namespace
