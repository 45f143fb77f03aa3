/*
 * Checks the settings tab from its controller's side: the text an entry shows, the dialog it opens
 * and what reaches the preference store. The usual path is to start a controller method, which
 * suspends on its dialog, answer that dialog through DialogWatch, wait for the method to end, and
 * then compare store and text. The watch has to be connected before the dialog is requested, or
 * the request goes unrecorded. Entries that fit this pattern are rows of a parameter table, while
 * cancelling, cycling, pages and opened files have tests of their own.
 */
#include "core/settings/PreferenceKeys.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/library/GalleryLibraryProvider.h"
#include "i18n/AppLocaleCatalog.h"
#include "i18n/CurrentTexts.h"
#include "support/WaitFor.h"
#include "ui/SettingsTestWorld.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/KitProviders.h"
#include "ui/kit/PageNavigator.h"
#include "ui/settings/SettingBinding.h"
#include "ui/settings/SettingsTabController.h"
#include "ui/welcome/WelcomePageController.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using settings_test::SettingsTestWorld;

// What the dialog host was asked to open, answered by the test.
struct OpenedDialog {
    // The host's number for this request, passed back by answer() and dismiss() so that the reply
    // reaches this dialog.
    int id = 0;
    QString view;
    QVariantMap properties;
};

// Stands in for the view, so that a test plays the user's part by answering or dismissing the
// newest request. Requests stay in the list after their answer, which lets a case check view and
// properties afterwards.
class DialogWatch {
public:
    explicit DialogWatch(DialogHost& dialogs)
        : dialogs_(dialogs) {
        // The lambda captures this while the connection belongs to the host, so the watch must
        // stay in place as long as dialogs may be requested.
        QObject::connect(&dialogs, &DialogHost::dialogRequested, &dialogs,
                         [this](int id, const QString& view, const QVariantMap& properties) {
                             opened.push_back({id, view, properties});
                         });
    }
    // Needs at least one recorded request, because back() on an empty vector is undefined.
    const OpenedDialog& last() const { return opened.back(); }
    void answer(const QVariant& value) { dialogs_.answer(last().id, value); }
    void dismiss() { dialogs_.dismiss(last().id); }

    std::vector<OpenedDialog> opened;

private:
    DialogHost& dialogs_;
};

class SettingsTabTest : public ::testing::Test {
protected:
    // Builds the controller on first use and returns the same one from then on, so a test can
    // connect its watch or seed the store before the controller exists.
    SettingsTabController& tab() {
        if (!tab_)
            tab_ = std::make_unique<SettingsTabController>(world.screens().settingsTab);
        return *tab_;
    }
    SettingsNotifier& settings() { return world.container->get(settingsProvider); }
    DialogHost& dialogs() { return world.container->get(dialogHostProvider); }

    // Declared before tab_ and therefore destroyed after it, since the controller works with
    // objects of this world's container.
    SettingsTestWorld world;
    std::unique_ptr<SettingsTabController> tab_;
};

// Each entry as the view shows it, before and after the change its tap (or its switch) makes.
struct EntryCase {
    // Ends up in the test's name, so it must be unique within the table and free of spaces and
    // punctuation.
    std::string name;
    QString key;
    // Also takes a pointer to a member function such as &SettingsTabController::intervalText,
    // which std::function calls on the controller it is given.
    std::function<QString(SettingsTabController&)> shown;
    QString shownBefore;
    // What the entry's dialog answers, or what its switch is set to.
    std::function<void(SettingsTabController&, DialogWatch&)> change;
    // What the store must hold afterwards. This can differ from the answer: 90 seconds answered
    // become 60 stored.
    PreferenceValue stored;
    QString shownAfter;
};

// Runs one dialog entry from tap to end. The method to open is a member pointer, so the same steps
// serve the interval, the transition and the recent limit.
void answerWith(SettingsTabController& tab, DialogWatch& dialogs,
                QCoro::Task<> (SettingsTabController::*open)(), const QVariant& answer) {
    // A QCoro task starts running when it is called, so the dialog has been requested by the time
    // this returns and the next line has something to answer.
    QCoro::Task<> opening = (tab.*open)();
    dialogs.answer(answer);
    // The answer resumes the method, and waiting for its end makes sure that its write is over
    // before the caller looks at the store.
    test::waitFor(std::move(opening));
}

// Sets a switch through a SettingBinding as the view does, not through the controller. No task is
// awaited here, so the pending events are run before the caller compares the stored value.
void switchTo(SettingsTabController& tab, const QString& key, bool value) {
    SettingBinding binding;
    binding.setSettings(tab.settings());
    binding.setKey(key);
    binding.setValue(value);
    QCoreApplication::processEvents();
}

// Joins the tab fixture with the table's parameter. GoogleTest builds a new fixture for each row,
// so a row starts from a fresh world and never sees what another one stored.
class SettingsEntryTest : public SettingsTabTest, public ::testing::WithParamInterface<EntryCase> {};

// Reads the text twice through the same controller, so the second reading also proves that the
// controller follows a changed setting and does not keep its first text.
TEST_P(SettingsEntryTest, showsTheSettingAndStoresWhatTheEntryChose) {
    const EntryCase& entry = GetParam();
    DialogWatch watch(dialogs());
    // Without this check a row whose default already equals the chosen value would pass without
    // any change.
    EXPECT_EQ(entry.shown(tab()), entry.shownBefore);
    entry.change(tab(), watch);
    // stored() returns an empty optional for a key that was never written, so an entry that stores
    // nothing fails here.
    EXPECT_EQ(world.stored(entry.key), entry.stored);
    EXPECT_EQ(entry.shown(tab()), entry.shownAfter);
}

QString boolText(bool value) {
    return value ? QStringLiteral("on") : QStringLiteral("off");
}

// Builds the row for a switch from its default alone: with before = true the row expects "on",
// sets false, and then expects false in the store and "off" as text. The lambdas copy key and
// before, because they run long after this function has returned.
EntryCase switchCase(std::string name, QString key, bool before) {
    return {std::move(name),
            key,
            [key](SettingsTabController& tab) {
                // A new binding for each reading takes its value from the settings, so the text
                // cannot come from the binding that made the change.
                SettingBinding binding;
                binding.setSettings(tab.settings());
                binding.setKey(key);
                return boolText(binding.value().toBool());
            },
            boolText(before),
            [key, before](SettingsTabController& tab, DialogWatch&) { switchTo(tab, key, !before); },
            PreferenceValue(!before),
            boolText(!before)};
}

// The "before" texts are the defaults of a store in which these keys were not seeded. Changing a
// default therefore means changing its row here too.
INSTANTIATE_TEST_SUITE_P(
    Entries, SettingsEntryTest,
    ::testing::Values(
        EntryCase{"interval", PreferenceKey::slideshowInterval, &SettingsTabController::intervalText,
                  QStringLiteral("5 seconds"),
                  [](SettingsTabController& tab, DialogWatch& dialogs) {
                      // The answer is a plain int, 12, while the store is expected to hold a
                      // qint64.
                      answerWith(tab, dialogs, &SettingsTabController::pickInterval, 12);
                      EXPECT_EQ(dialogs.last().view, QStringLiteral("IntervalPickerDialog.qml"));
                      // The picker has to open on the current setting, here the default of 5
                      // seconds, and not on a fixed start value.
                      EXPECT_EQ(dialogs.last().properties.value(QStringLiteral("seconds")), QVariant(5));
                  },
                  PreferenceValue(qint64(12)), QStringLiteral("12 seconds")},
        EntryCase{"intervalHeldToItsLimit", PreferenceKey::slideshowInterval,
                  &SettingsTabController::intervalText, QStringLiteral("5 seconds"),
                  [](SettingsTabController& tab, DialogWatch& dialogs) {
                      // The answer bypasses the picker's own range, so this shows that the limit
                      // is also kept behind the view: 90 becomes 60 in store and text.
                      answerWith(tab, dialogs, &SettingsTabController::pickInterval, 90);
                  },
                  PreferenceValue(qint64(60)), QStringLiteral("60 seconds")},
        EntryCase{"transitionByNumber", PreferenceKey::slideshowTransitionType,
                  &SettingsTabController::transitionText, QStringLiteral("Slide"),
                  [](SettingsTabController& tab, DialogWatch& dialogs) {
                      // The answer may be the transition's number, but the store gets its name: 3
                      // is written as "wipe".
                      answerWith(tab, dialogs, &SettingsTabController::pickTransition, 3);
                      EXPECT_EQ(dialogs.last().view, QStringLiteral("TransitionPickerDialog.qml"));
                      // The current transition goes to the picker as a number too; Slide is 0.
                      EXPECT_EQ(dialogs.last().properties.value(QStringLiteral("value")), QVariant(0));
                  },
                  PreferenceValue(QStringLiteral("wipe")), QStringLiteral("Wipe")},
        EntryCase{"transitionByName", PreferenceKey::slideshowTransitionType,
                  &SettingsTabController::transitionText, QStringLiteral("Slide"),
                  [](SettingsTabController& tab, DialogWatch& dialogs) {
                      // The same entry also accepts the name itself, which is stored as it is.
                      answerWith(tab, dialogs, &SettingsTabController::pickTransition,
                                 QStringLiteral("fade"));
                  },
                  PreferenceValue(QStringLiteral("fade")), QStringLiteral("Fade")},
        EntryCase{"recentLimit", PreferenceKey::recentMaxEntries,
                  &SettingsTabController::recentMaxEntriesText, QStringLiteral("20"),
                  [](SettingsTabController& tab, DialogWatch& dialogs) {
                      // A text dialog answers with a string even for a number, so the entry has to
                      // convert it. "150" is over the limit and is stored as 100.
                      answerWith(tab, dialogs, &SettingsTabController::askRecentLimit, QStringLiteral("150"));
                      EXPECT_EQ(dialogs.last().properties.value(QStringLiteral("numeric")), QVariant(true));
                      EXPECT_EQ(dialogs.last().properties.value(QStringLiteral("text")), QVariant(u"20"_s));
                  },
                  PreferenceValue(qint64(100)), QStringLiteral("100")},
        EntryCase{
            "theme", PreferenceKey::themeMode, &SettingsTabController::themeModeText,
            QStringLiteral("System"),
            [](SettingsTabController& tab, DialogWatch&) { tab.selectThemeMode(QStringLiteral("dark")); },
            PreferenceValue(QStringLiteral("dark")), QStringLiteral("Dark")},
        switchCase("loop", PreferenceKey::slideshowLoop, true),
        switchCase("shuffle", PreferenceKey::slideshowShuffle, false),
        switchCase("fullscreen", PreferenceKey::slideshowFullscreen, true),
        switchCase("autoplay", PreferenceKey::slideshowAutoplay, true),
        switchCase("saveToRecent", PreferenceKey::saveToRecent, true),
        switchCase("hideUnpaired", PreferenceKey::hideUnpaired, false),
        switchCase("blockUnpaired", PreferenceKey::blockUnpaired, false),
        switchCase("closeToTray", PreferenceKey::closeToTray, true)),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

// Covers the two ways of making no choice: dismissing the dialog, and answering with something
// that is not a number.
TEST_F(SettingsTabTest, aCancelledPickerOrDialogStoresNothing) {
    DialogWatch watch(dialogs());
    // The element type is deduced from the list, so a method added here needs the same signature,
    // without parameters and returning QCoro::Task<>.
    for (auto open : {&SettingsTabController::pickInterval, &SettingsTabController::pickTransition,
                      &SettingsTabController::askRecentLimit, &SettingsTabController::renameDevice}) {
        QCoro::Task<> opening = (tab().*open)();
        watch.dismiss();
        test::waitFor(std::move(opening));
    }
    // An answer of another kind than the picker's is no choice either.
    QCoro::Task<> picking = tab().pickInterval();
    watch.answer(QStringLiteral("soon"));
    test::waitFor(std::move(picking));
    // Four dismissed dialogs and one with a wrong answer make five. A method that returned without
    // opening a dialog would also store nothing, and this count tells the two apart.
    EXPECT_EQ(watch.opened.size(), 5u);
    // On failure the changes are printed, joined by a bar, to show which setting was written.
    EXPECT_TRUE(world.store->changes().isEmpty()) << world.store->changes().join(u'|').toStdString();
}

// Checks the limit in both places: the dialog is told it, and the controller's side keeps it when
// a longer answer arrives.
TEST_F(SettingsTabTest, theDeviceNameDialogTakesAtMostAHundredCharacters) {
    DialogWatch watch(dialogs());
    EXPECT_EQ(tab().deviceName(), QStringLiteral("Test Desk"));
    QCoro::Task<> renaming = tab().renameDevice();
    EXPECT_EQ(watch.last().view, QStringLiteral("TextInputDialog.qml"));
    EXPECT_EQ(watch.last().properties.value(QStringLiteral("maximumLength")), QVariant(100));
    EXPECT_EQ(watch.last().properties.value(QStringLiteral("text")), QVariant(u"Test Desk"_s));
    // Goes straight to the host, past the input field's limit, so the 150 characters must be cut
    // to 100 behind the view.
    watch.answer(QString(150, QLatin1Char('n')));
    test::waitFor(std::move(renaming));
    EXPECT_EQ(settings().state().deviceName, QString(100, QLatin1Char('n')));
}

// Four taps for three modes, so the last one shows that the cycle closes and starts again.
TEST_F(SettingsTabTest, theThemeRowCyclesLightSystemDark) {
    QStringList seen;
    for (int tap = 0; tap < 4; ++tap) {
        tab().cycleThemeMode();
        // Nothing is awaited for a tap, so the events are run before the mode is read and before
        // the next tap continues from it.
        QCoreApplication::processEvents();
        seen.append(tab().themeMode());
    }
    // From the default (system): dark, then light, system, dark.
    EXPECT_EQ(seen, (QStringList{u"dark"_s, u"light"_s, u"system"_s, u"dark"_s}));
    // The store must agree with the last mode seen, not just the controller's state.
    EXPECT_EQ(world.stored(PreferenceKey::themeMode), PreferenceValue(u"dark"_s));
}

TEST_F(SettingsTabTest, theLanguageRowNamesTheChosenLanguageInItselfOrSystem) {
    EXPECT_EQ(tab().languageText(), QStringLiteral("System"));
    // The German catalogue is loaded before the locale is chosen, so that its texts are there when
    // the setting changes.
    test::waitFor(ensureTextCatalog(AppLocale::De));
    test::waitFor(settings().set<&SettingsState::locale>(AppLocale::De));
    EXPECT_EQ(tab().languageText(), QStringLiteral("Deutsch"));
    // An empty locale means following the system, which is the state the test began with.
    test::waitFor(settings().set<&SettingsState::locale>(std::nullopt));
}

// One combination of system colour and stored colour, with the subtitle and swatch the accent row
// must derive from it.
struct AccentCase {
    std::string name;
    std::optional<SystemColors> system;
    std::optional<QRgb> stored;
    QString subtitle;
    QRgb swatch;
};

// Does not build on SettingsTabTest, because the system colours are a constructor argument of the
// world and differ from row to row.
class SettingsAccentRowTest : public ::testing::TestWithParam<AccentCase> {};

TEST_P(SettingsAccentRowTest, namesTheAccentAndShowsTheColourInEffect) {
    const AccentCase& row = GetParam();
    SettingsTestWorld world(row.system);
    // The seed has to come before the controller is built, since a stored value counts only until
    // the settings are first read. The colour is widened to qint64 because 0xFFB63CCB is
    // 4290133195, more than a signed 32-bit integer holds.
    if (row.stored)
        world.store->seed(PreferenceKey::primaryColor, qint64(*row.stored));
    SettingsTabController tab(world.screens().settingsTab);
    EXPECT_EQ(tab.accentText(), row.subtitle);
    EXPECT_EQ(tab.accentSwatch().rgba(), row.swatch);
}

// With nothing stored the row is "Dynamic" and the swatch is the system colour, or 0xFFB63CCB if
// there is none. A stored colour wins over the system's: exactly 0xFFB63CCB is "Default", and
// 0xFFB63CCA, one step less blue, is already "Custom".
INSTANTIATE_TEST_SUITE_P(
    Accents, SettingsAccentRowTest,
    ::testing::Values(
        AccentCase{"noneWithoutSystemColour", std::nullopt, std::nullopt, u"Dynamic"_s, 0xFFB63CCB},
        AccentCase{"noneWithSystemColour", SystemColors{0xFF3366AA}, std::nullopt, u"Dynamic"_s, 0xFF3366AA},
        AccentCase{"exactlyTheDefault", SystemColors{0xFF3366AA}, 0xFFB63CCB, u"Default"_s, 0xFFB63CCB},
        AccentCase{"anotherColour", SystemColors{0xFF3366AA}, 0xFFB63CCA, u"Custom"_s, 0xFFB63CCA}),
    [](const ::testing::TestParamInfo<AccentCase>& info) { return info.param.name; });

// Walks through three states: no album, one unpinned album, and the same album pinned. The last
// one shows that having albums is not enough to offer clearing.
TEST_F(SettingsTabTest, clearingIsOfferedOnlyWhileAnAlbumIsUnpinned) {
    GalleryLibraryNotifier& library = world.container->get(galleryLibraryProvider);
    // The library must have finished loading before an album is recorded, so that the check below
    // starts from its loaded state.
    test::waitFor(library.whenLoaded());
    EXPECT_FALSE(tab().canClearRecents());
    GalleryItem photo;
    photo.path = QStringLiteral("/photos/a.jpg");
    test::waitFor(library.recordRecentAlbum({photo}, u"Peer"_s, DeviceType::Linux, u"aa11"_s));
    EXPECT_TRUE(tab().canClearRecents());
    // The id is taken from the state because the library assigns it; first() is the album just
    // recorded, the one entry there is.
    test::waitFor(library.setPinned({library.state().recentAlbums.first().id}, true));
    EXPECT_FALSE(tab().canClearRecents());
}

TEST_F(SettingsTabTest, welcomeAgainIsAPageOfItsOwnThatItsEndCloses) {
    PageNavigator& pages = world.container->get(pageNavigatorProvider);
    QObject* welcome = nullptr;
    // Connected before the page is pushed, since the signal is the test's source for the page's
    // controller.
    QObject::connect(&pages, &PageNavigator::pushRequested, &pages,
                     [&](int, const QString& page, const QVariantMap& properties) {
                         EXPECT_EQ(page, QStringLiteral("WelcomePage.qml"));
                         welcome = properties.value(QStringLiteral("controller")).value<QObject*>();
                     });
    tab().showWelcomeAgain();
    // Also fails when no page was pushed, as qobject_cast returns null for null. It has to be
    // fatal, because the pointer is used below.
    ASSERT_NE(qobject_cast<WelcomePageController*>(welcome), nullptr);
    EXPECT_EQ(pages.depth(), 2);

    test::waitFor(qobject_cast<WelcomePageController*>(welcome)->finishWelcome());
    EXPECT_EQ(pages.depth(), 1);
    // Finishing this repeated welcome closes its page without writing the completed flag, so the
    // key stays absent.
    EXPECT_EQ(world.stored(PreferenceKey::welcomeCompleted), std::nullopt);
}

TEST_F(SettingsTabTest, feedbackAndHomepageOpenTheShippedPagesFromFiles) {
    tab().sendFeedback();
    tab().openHomepage();
    // Fatal because at() below needs both entries.
    ASSERT_EQ(world.desktop->opened.size(), 2);
    EXPECT_EQ(world.desktop->opened.at(0).fileName(), QStringLiteral("contact.html"));
    EXPECT_EQ(world.desktop->opened.at(1).fileName(), QStringLiteral("home.html"));
    for (const QUrl& page : world.desktop->opened) {
        EXPECT_TRUE(page.isLocalFile());
        // A local URL alone proves little, so the page must also exist on disk at the moment it is
        // opened.
        EXPECT_TRUE(QFile::exists(page.toLocalFile()));
    }
}

} // namespace
