/*
 * Drives a SettingsNotifier over a fake store and checks that a change reaches both the published
 * record and the stored value, with limits applied on the way. A setter updates the record at once
 * and returns a task that completes when its write does, so most tests wait for that task before
 * looking at the store. The fixture fills the store first and then creates the notifier, which
 * takes its initial record from it. The last tests build the notifier through a ProviderContainer
 * instead.
 */
#include "core/settings/SettingsNotifier.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/PreferenceStoreError.h"
#include "core/settings/SettingsProvider.h"
#include "core/state/ProviderContainer.h"
#include "core/state/ProviderNotInitialized.h"
#include "support/FakePreferenceStore.h"
#include "support/FakeUiLanguage.h"
#include "support/WaitFor.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Deliberately not derived from a test class: the plain tests and the parameterised ones each add
// their own gtest base, and a second one here would clash.
class SettingsNotifierFixture {
protected:
    SettingsNotifierFixture() {
        store_->seed(PreferenceKey::alias, QStringLiteral("Desk"));
        // Integers are seeded as qint64, the type the store reads and writes.
        store_->seed(PreferenceKey::port, qint64(8080));
        store_->seed(PreferenceKey::multicastPort, qint64(5000));
        store_->seed(PreferenceKey::slideshowInterval, qint64(10));
        store_->seed(PreferenceKey::recentMaxEntries, qint64(50));
        store_->seed(PreferenceKey::hideDeviceTypes, qint64(0));
        store_->seed(PreferenceKey::themeMode, QStringLiteral("light"));
        store_->seed(PreferenceKey::locale, QStringLiteral("sv"));
        // Must follow the seeding, or the notifier would start from the defaults.
        notifier_ = std::make_unique<SettingsNotifier>(persistence_);
    }

    std::shared_ptr<FakePreferenceStore> store_ = std::make_shared<FakePreferenceStore>();
    std::shared_ptr<FakeUiLanguage> language_ = std::make_shared<FakeUiLanguage>();
    // Initialised from the two members above, so it has to stay declared after them.
    std::shared_ptr<PersistenceService> persistence_ =
        std::make_shared<PersistenceService>(store_, language_);
    std::unique_ptr<SettingsNotifier> notifier_;
};

class SettingsNotifierTest : public SettingsNotifierFixture, public ::testing::Test {};

TEST_F(SettingsNotifierTest, StartsFromTheStoredValues) {
    const SettingsState& state = notifier_->state();
    EXPECT_EQ(state.deviceName, QStringLiteral("Desk"));
    EXPECT_EQ(state.port, 8080);
    EXPECT_EQ(state.multicastPort, 5000);
    EXPECT_EQ(state.themeMode, AppThemeMode::Light);
    EXPECT_EQ(state.locale, AppLocale::Sv);
    EXPECT_EQ(state.hideDeviceTypes, 0);
    // Not seeded, so this is the default.
    EXPECT_EQ(state.multicastGroup, QStringLiteral("224.0.0.192"));
    EXPECT_EQ(state, SettingsNotifier::init(*persistence_));
}

// ---- limits -------------------------------------------------------------------------------------------

struct LimitCase {
    // Becomes the test name suffix, so it must be unique and made of letters and digits only.
    const char* name;
    std::function<QCoro::Task<>(SettingsNotifier&)> set;
    // Gives the field as text, so that plain and optional integers fit one kind of case.
    std::function<QString(const SettingsState&)> field;
    QString key;
    QString expectedField;
    // Empty when the key must be absent from the store.
    std::optional<qint64> expectedStored;
};

QString number(int value) {
    return QString::number(value);
}
// Writes a missing value as "none", which keeps it apart from a real 0.
QString optionalNumber(const std::optional<int>& value) {
    return value ? QString::number(*value) : QStringLiteral("none");
}

const auto portField = [](const SettingsState& s) { return number(s.port); };
const auto multicastPortField = [](const SettingsState& s) { return optionalNumber(s.multicastPort); };
const auto intervalField = [](const SettingsState& s) { return number(s.slideshowInterval); };
const auto recentMaxField = [](const SettingsState& s) { return number(s.recentMaxEntries); };
const auto hiddenField = [](const SettingsState& s) { return number(s.hideDeviceTypes); };

class SettingsNotifierLimitTest : public SettingsNotifierFixture,
                                  public ::testing::TestWithParam<LimitCase> {};

TEST_P(SettingsNotifierLimitTest, AppliesTheLimitToRecordAndStore) {
    const LimitCase& limit = GetParam();
    test::waitFor(limit.set(*notifier_));
    EXPECT_EQ(limit.field(notifier_->state()), limit.expectedField);
    EXPECT_EQ(store_->readInt(limit.key), limit.expectedStored);
    // Builds a second record from the store, so a limit applied to the record but not to the
    // stored value would show here.
    EXPECT_EQ(limit.field(SettingsNotifier::init(*persistence_)), limit.expectedField);
}

// Out-of-range values are treated in three ways. A bad port becomes 41287 instead of the nearest
// valid one, a bad multicast port becomes no value and its key is removed, and the interval and
// the entry limit move to the nearest bound, 3 to 60 and 5 to 100. The expected results all differ
// from the seeded values, so a setter that did nothing would fail.
INSTANTIATE_TEST_SUITE_P(
    Setters, SettingsNotifierLimitTest,
    ::testing::Values(
        LimitCase{"PortZero", [](SettingsNotifier& n) { return n.setPort(0); }, portField,
                  PreferenceKey::port, "41287", 41287},
        LimitCase{"Port70000", [](SettingsNotifier& n) { return n.setPort(70000); }, portField,
                  PreferenceKey::port, "41287", 41287},
        LimitCase{"Port9000", [](SettingsNotifier& n) { return n.setPort(9000); }, portField,
                  PreferenceKey::port, "9000", 9000},
        LimitCase{"MulticastPortZero", [](SettingsNotifier& n) { return n.setMulticastPort(0); },
                  multicastPortField, PreferenceKey::multicastPort, "none", std::nullopt},
        LimitCase{"MulticastPort65536", [](SettingsNotifier& n) { return n.setMulticastPort(65536); },
                  multicastPortField, PreferenceKey::multicastPort, "none", std::nullopt},
        LimitCase{"MulticastPortNothing",
                  [](SettingsNotifier& n) { return n.setMulticastPort(std::nullopt); }, multicastPortField,
                  PreferenceKey::multicastPort, "none", std::nullopt},
        LimitCase{"Interval2",
                  [](SettingsNotifier& n) { return n.set<&SettingsState::slideshowInterval>(2); },
                  intervalField, PreferenceKey::slideshowInterval, "3", 3},
        LimitCase{"Interval61",
                  [](SettingsNotifier& n) { return n.set<&SettingsState::slideshowInterval>(61); },
                  intervalField, PreferenceKey::slideshowInterval, "60", 60},
        LimitCase{"RecentMax4", [](SettingsNotifier& n) { return n.setRecentMaxEntries(4); }, recentMaxField,
                  PreferenceKey::recentMaxEntries, "5", 5},
        LimitCase{"RecentMax101", [](SettingsNotifier& n) { return n.setRecentMaxEntries(101); },
                  recentMaxField, PreferenceKey::recentMaxEntries, "100", 100},
        LimitCase{"HiddenAndroidAndThisDevice",
                  [](SettingsNotifier& n) {
                      // Each type has a bit of its own in the stored number: 65 is 64 + 1.
                      return n.setHideDeviceTypes({DeviceType::Android, DeviceType::ThisDevice});
                  },
                  hiddenField, PreferenceKey::hideDeviceTypes, "65", 65},
        LimitCase{
            "HiddenRepeatedTypes",
            [](SettingsNotifier& n) {
                // 12 is 8 + 4, with Windows counted once. Adding the bits instead of combining
                // them would count it twice and give 16 or 20.
                return n.setHideDeviceTypes({DeviceType::Windows, DeviceType::Windows, DeviceType::Mac});
            },
            hiddenField, PreferenceKey::hideDeviceTypes, "12", 12}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// ---- publish and persist ------------------------------------------------------------------------------

TEST_F(SettingsNotifierTest, AnUnchangedValuePublishesNothingAndWritesNothing) {
    // The spy is attached after the fixture has built the notifier, so it counts only what the
    // setters below publish. Each of them repeats the current value.
    QSignalSpy changed(notifier_.get(), &Notifier::changed);
    test::waitFor(notifier_->setAlias(QStringLiteral("Desk")));
    test::waitFor(notifier_->setPort(8080));
    test::waitFor(notifier_->setMulticastPort(5000));
    test::waitFor(notifier_->set<&SettingsState::slideshowInterval>(10));
    test::waitFor(notifier_->setThemeMode(AppThemeMode::Light));
    test::waitFor(notifier_->set<&SettingsState::locale>(AppLocale::Sv));
    test::waitFor(notifier_->setHideDeviceTypes({}));
    // The range was never seeded, so no value is already its current state.
    test::waitFor(notifier_->setScanIpRange(std::nullopt));
    EXPECT_EQ(changed.count(), 0);
    // Seeding is not recorded as a change, so the list holds only what setters caused.
    EXPECT_TRUE(store_->changes().isEmpty());
    // Setting the same locale again must not reach the interface language either.
    EXPECT_TRUE(language_->calls.isEmpty());
}

TEST_F(SettingsNotifierTest, TheRecordIsPublishedBeforeTheWriteCompletes) {
    // Keeps writes pending, which opens the gap between publishing and persisting that this test
    // looks into.
    store_->holdWrites();
    QSignalSpy changed(notifier_.get(), &Notifier::changed);
    bool persisted = false;
    // Sets the flag once the write is done. The flag is declared before the task in the test, so
    // it outlives the coroutine that points to it.
    auto watch = [](QCoro::Task<> write, bool* done) -> QCoro::Task<> {
        co_await std::move(write);
        *done = true;
    };
    // The task starts running at once and stops at the held write, so the checks below see its
    // effects before anyone waits for it.
    QCoro::Task<> watching = watch(notifier_->setAlias(QStringLiteral("Studio")), &persisted);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(notifier_->state().deviceName, QStringLiteral("Studio"));
    // The write has been requested by now, just not completed.
    EXPECT_EQ(store_->changes(), QStringList{QStringLiteral("write alias")});
    EXPECT_FALSE(persisted);

    store_->releaseWrites();
    test::waitFor(std::move(watching));
    EXPECT_TRUE(persisted);
    EXPECT_EQ(store_->readText(PreferenceKey::alias), QStringLiteral("Studio"));
}

TEST_F(SettingsNotifierTest, TwoQuickChangesEndWithTheLaterValueInRecordAndStore) {
    store_->holdWrites();
    // Both setters start while writes are held, so the second change arrives before the first is
    // stored.
    QCoro::Task<> first = notifier_->set<&SettingsState::slideshowInterval>(20);
    QCoro::Task<> second = notifier_->set<&SettingsState::slideshowInterval>(30);
    store_->releaseWrites();
    test::waitFor(std::move(first));
    test::waitFor(std::move(second));
    EXPECT_EQ(notifier_->state().slideshowInterval, 30);
    EXPECT_EQ(store_->readInt(PreferenceKey::slideshowInterval), 30);
    // The writes are not merged: both reach the store, and the later value has to be the last one.
    EXPECT_EQ(store_->changes(), (QStringList{QStringLiteral("write slideshow_interval"),
                                              QStringLiteral("write slideshow_interval")}));
}

TEST_F(SettingsNotifierTest, AFailedWriteFailsTheSetterAndKeepsThePublishedRecord) {
    store_->failWrites(true);
    // The error travels in the task and appears when it is waited for.
    EXPECT_THROW(test::waitFor(notifier_->set<&SettingsState::closeToTray>(false)), PreferenceStoreError);
    // The record was published before the write failed and is not rolled back.
    EXPECT_FALSE(notifier_->state().closeToTray);
}

TEST_F(SettingsNotifierTest, LocaleChangesGoThroughTheInterfaceLanguage) {
    test::waitFor(notifier_->set<&SettingsState::locale>(AppLocale::Ko));
    EXPECT_EQ(notifier_->state().locale, AppLocale::Ko);
    EXPECT_EQ(store_->readText(PreferenceKey::locale), QStringLiteral("ko"));
    // No locale means following the device: the stored key is removed, and the language object
    // gets a "device" call instead of a locale.
    test::waitFor(notifier_->set<&SettingsState::locale>(std::nullopt));
    EXPECT_FALSE(notifier_->state().locale.has_value());
    EXPECT_FALSE(store_->contains(PreferenceKey::locale));
    // The language object is called once per change, in order.
    EXPECT_EQ(language_->calls, (QStringList{QStringLiteral("locale ko"), QStringLiteral("device")}));
}

TEST_F(SettingsNotifierTest, ColourAndOptionalTextAreStoredOrRemoved) {
    test::waitFor(notifier_->setPrimaryColor(QRgb(0xFF336699)));
    test::waitFor(notifier_->setScanIpRange(QStringLiteral("10.0.0.1-10.0.0.50")));
    // As an unsigned number this colour is 4281558681, above the signed 32-bit range, so it is
    // stored as a 64-bit integer.
    EXPECT_EQ(store_->readInt(PreferenceKey::primaryColor), qint64(0xFF336699));
    EXPECT_EQ(store_->readText(PreferenceKey::scanIpRange), QStringLiteral("10.0.0.1-10.0.0.50"));
    // Clearing removes the key instead of storing an empty or zero value, so a later read finds
    // nothing there.
    test::waitFor(notifier_->setPrimaryColor(std::nullopt));
    test::waitFor(notifier_->setScanIpRange(std::nullopt));
    EXPECT_FALSE(store_->contains(PreferenceKey::primaryColor));
    EXPECT_FALSE(store_->contains(PreferenceKey::scanIpRange));
    EXPECT_FALSE(notifier_->state().primaryColor.has_value());
}

TEST(SettingsProviderTest, BuildsTheNotifierOverTheInstalledStoreOnce) {
    auto store = std::make_shared<FakePreferenceStore>();
    // Seeded before the first read, because the notifier takes its record from the store when it
    // is built.
    store->seed(PreferenceKey::port, qint64(1234));
    auto persistence = std::make_shared<PersistenceService>(store, std::make_shared<FakeUiLanguage>());
    ProviderContainer container({overrideProvider(persistenceProvider, persistence)});
    EXPECT_EQ(container.get(settingsProvider).state().port, 1234);
    // Compares pointers, so both reads must give the same notifier.
    EXPECT_EQ(container.read(settingsProvider), container.read(settingsProvider));
}

TEST(SettingsProviderTest, WithoutTheStartUpStoreItFailsWithTheProviderMessage) {
    ProviderContainer container;
    try {
        container.read(settingsProvider);
        FAIL() << "read the settings without a store";
    } catch (const ProviderNotInitialized& error) {
        // The message names the provider that was missing, not the one that was asked for: the
        // settings factory lets the inner error pass through unchanged.
        EXPECT_STREQ(error.what(), "persistenceProvider not initialized");
    }
}

} // namespace
