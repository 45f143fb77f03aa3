/*
 * Checks that the preferences file and the settings record agree in both directions. One constant
 * holds the file text and one function the matching record, so a change to a setting's key or
 * format has to be made in both. Reading goes from the ini store through the persistence service
 * into a record; writing goes through the notifier's setters back to the file. The fixture gives
 * each test a temporary folder of its own.
 */
#include "core/settings/IniPreferenceStore.h"
#include "core/settings/SettingsNotifier.h"
#include "support/FakePreferenceStore.h"
#include "support/FakeUiLanguage.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

namespace {

// A settings file as earlier versions of the program wrote it: every settings key, each
// away from its default, and a text that needs quoting.
constexpr char everyKeyFile[] = R"([General]
alias="Küche, Tisch \"2\" = links; #1"
autostart=true
block_unpaired=true
close_to_tray=false
full_net_scan=false
hide_device_types=17
hide_unpaired=true
locale=zh-Hant
mdns_scan=false
multicast_group=224.0.0.10
multicast_port=53318
multicast_scan=false
port=50123
primary_color=4279383126
recent_max_entries=40
recent_zoom=2
save_to_recent=false
scan_ip_range=192.168.1.10-192.168.1.20
slideshow_autoplay=false
slideshow_fullscreen=false
slideshow_interval=12
slideshow_loop=false
slideshow_shuffle=true
slideshow_transition_type=wipe
theme_mode=dark
version=1
welcome_completed=true
)";

// What that file holds, field by field.
SettingsState everyKeyState() {
    // Starts from the defaults, so a field forgotten below would show up as a mismatch with the
    // file.
    SettingsState state;
    state.deviceName = QStringLiteral("Küche, Tisch \"2\" = links; #1");
    state.port = 50123;
    state.multicastScan = false;
    state.mdnsScan = false;
    state.multicastGroup = QStringLiteral("224.0.0.10");
    state.multicastPort = 53318;
    state.fullNetScan = false;
    state.scanIpRange = QStringLiteral("192.168.1.10-192.168.1.20");
    state.themeMode = AppThemeMode::Dark;
    // The file holds the colour as an unsigned decimal: 0xFF123456 is 4279383126, which does not
    // fit a signed 32-bit integer.
    state.primaryColor = QRgb(0xFF123456);
    state.locale = AppLocale::ZhHant;
    state.autostart = true;
    state.closeToTray = false;
    state.blockUnpaired = true;
    state.hideUnpaired = true;
    state.hideDeviceTypes = 17;
    state.saveToRecent = false;
    state.recentZoom = 2;
    state.slideshowAutoplay = false;
    state.slideshowInterval = 12;
    state.slideshowTransitionType = SlideshowTransitionType::Wipe;
    state.slideshowLoop = false;
    state.slideshowShuffle = true;
    state.slideshowFullscreen = false;
    state.recentMaxEntries = 40;
    return state;
}

// Every field of `state` through the notifier's setter of its row.
void setEveryField(SettingsNotifier& notifier, const SettingsState& state) {
    // Expands to one setter call per row of settingsFields, so a new row is covered without
    // touching this code. The comma fold runs them from left to right, and each write finishes
    // before the next begins.
    [&]<std::size_t... Index>(std::index_sequence<Index...>) {
        (test::waitFor(notifier.set<std::get<Index>(settingsFields).member>(
             state.*std::get<Index>(settingsFields).member)),
         ...);
    }
    (std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<decltype(settingsFields)>>>());
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

class SettingsFileTest : public ::testing::Test {
protected:
    // The config folder does not exist in a fresh temporary directory; opening the store creates
    // it.
    QString file() const { return dir_.path() + QStringLiteral("/config/preferences.ini"); }

    QTemporaryDir dir_;
    std::shared_ptr<FakeUiLanguage> language_ = std::make_shared<FakeUiLanguage>();
};

TEST_F(SettingsFileTest, AFileWrittenBeforeReadsTheSameInEveryField) {
    IniPreferenceStore::open(file()); // makes the private folder and file
    {
        // The inner block closes the file, which flushes the text before the store is opened
        // again. Truncating removes whatever the first opening wrote.
        QFile written(file());
        ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
        written.write(everyKeyFile);
    }
    const PersistenceService persistence(IniPreferenceStore::open(file()), language_);
    const SettingsState read = SettingsNotifier::init(persistence);
    EXPECT_EQ(read, everyKeyState()) << read.toString().toStdString();
}

TEST_F(SettingsFileTest, SettingEveryFieldWritesTheSameFile) {
    {
        const std::shared_ptr<IniPreferenceStore> store = IniPreferenceStore::open(file());
        // These two keys have no field in the record, so the setters would not write them and the
        // comparison would miss two lines.
        test::waitFor(store->write(QStringLiteral("version"), qint64(1)));
        test::waitFor(store->write(QStringLiteral("welcome_completed"), true));
        SettingsNotifier notifier(std::make_shared<PersistenceService>(store, language_));
        setEveryField(notifier, everyKeyState());
        EXPECT_EQ(notifier.state(), everyKeyState());
    }
    // Read after the block has destroyed the notifier and the store. The comparison is byte for
    // byte, so it also covers quoting and key order: version is written first yet stands second to
    // last.
    EXPECT_EQ(contentsOf(file()), QByteArray(everyKeyFile));
}

TEST_F(SettingsFileTest, AStoreWithoutSettingsReadsAsTheDefaultRecord) {
    // An empty store, so each field has to come from its default.
    const PersistenceService persistence(std::make_shared<FakePreferenceStore>(), language_);
    const SettingsState read = persistence.getSettings();
    EXPECT_EQ(read, SettingsState()) << read.toString().toStdString();
}

} // namespace
