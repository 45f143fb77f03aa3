/*
 * Drives the language picker's controller through its two jobs, choosing the app's language and
 * saving a language's translation file. Each picker is tied to a dialog of the world's dialog
 * host, so the tests can tell whether it closes that dialog, and how often. Several tests start a
 * coroutine and keep its task, change something while it waits (dismiss the dialog, answer the
 * save panel), and only then await it. Results are read from the store, the navigator's errors and
 * the files on disk.
 */
#include "core/settings/PreferenceKeys.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "i18n/CurrentTexts.h"
#include "support/WaitFor.h"
#include "ui/SettingsTestWorld.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/KitProviders.h"
#include "ui/settings/LanguagePickerController.h"
#include "ui/settings/TranslationFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

using namespace Qt::StringLiterals;
using settings_test::FakeSavePanel;
using settings_test::SettingsTestWorld;

// The picker as the settings tab opens it: in a dialog of the world's dialog host.
class LanguagePickerTest : public ::testing::Test {
protected:
    // Counting the close requests shows a second close of the same dialog, which isOpen alone
    // could not.
    LanguagePickerTest() {
        QObject::connect(&dialogs(), &DialogHost::closeRequested, &dialogs(), [this](int) { ++closes; });
    }
    // Members are destroyed after this body, so the container still works here. The locale setting
    // is cleared, so a test that chose a language does not end with it.
    ~LanguagePickerTest() override { test::waitFor(settings().set<&SettingsState::locale>(std::nullopt)); }

    // The dialog is opened first because the picker needs its id to close it later. Each call
    // overwrites dialogId, so the fixture refers to the newest dialog.
    std::unique_ptr<LanguagePickerController> open() {
        auto picker =
            std::make_unique<LanguagePickerController>(world.screens(&panel).settingsTab.languagePicker);
        dialogId = dialogs().open(u"LanguagePickerPage.qml"_s);
        picker->shownIn(dialogId);
        return picker;
    }
    DialogHost& dialogs() { return world.container->get(dialogHostProvider); }
    SettingsNotifier& settings() { return world.container->get(settingsProvider); }

    SettingsTestWorld world;
    FakeSavePanel panel;
    int dialogId = 0;
    int closes = 0;
};

// Choosing what is already set writes nothing to the store, yet it still counts as a choice: the
// tray is rebuilt once and the dialog closes once.
TEST_F(LanguagePickerTest, thePresentSettingStoresNothingYetRebuildsTheTrayAndCloses) {
    const auto picker = open();
    EXPECT_EQ(picker->selectedTag(), QString());
    test::waitFor(picker->onSelected(std::nullopt));
    EXPECT_TRUE(world.store->changes().isEmpty()) << world.store->changes().join(u'|').toStdString();
    EXPECT_EQ(world.desktop->trayRebuilds, 1);
    EXPECT_FALSE(dialogs().isOpen(dialogId));
    EXPECT_EQ(closes, 1);
}

TEST_F(LanguagePickerTest, anotherLanguageIsStoredByItsTagAndTheTextsFollow) {
    const auto picker = open();
    test::waitFor(picker->onSelected(AppLocale::ZhHans));
    // The store holds the language tag, with its hyphen, and not the enum's number.
    EXPECT_EQ(world.stored(PreferenceKey::locale), PreferenceValue(u"zh-Hans"_s));
    EXPECT_EQ(picker->selectedTag(), u"zh-Hans"_s);
    EXPECT_EQ(world.desktop->trayRebuilds, 1);
    EXPECT_FALSE(dialogs().isOpen(dialogId));

    // The system's language removes the key again.
    const auto again = open();
    test::waitFor(again->onSelected(std::nullopt));
    EXPECT_EQ(world.stored(PreferenceKey::locale), std::nullopt);
}

// Held writes keep onSelected suspended in the middle of its save. The dialog is dismissed in that
// gap, which accounts for the one close. When the write then fails, the picker must neither ask
// for a second close nor report the error.
TEST_F(LanguagePickerTest, aDialogClosedDuringTheWaitIsNeitherClosedAgainNorToldOfAFailure) {
    auto picker = open();
    world.store->holdWrites();
    world.store->failWrites(true);
    QCoro::Task<> choosing = picker->onSelected(AppLocale::De);
    dialogs().dismiss(dialogId);
    EXPECT_EQ(closes, 1);
    world.store->releaseWrites();
    test::waitFor(std::move(choosing));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(world.navigator.errors.isEmpty()) << world.navigator.errors.join(u'|').toStdString();
    world.store->failWrites(false);

    // Still open, a failing store is shown, and the dialog stays for another choice.
    picker = open();
    world.store->failWrites(true);
    test::waitFor(picker->onSelected(AppLocale::Fr));
    EXPECT_EQ(world.navigator.errors.size(), 1);
    EXPECT_TRUE(dialogs().isOpen(dialogId));
    world.store->failWrites(false);
}

// The 23 rows are the system entry and 22 languages. The system entry takes row 0, so row 4 is the
// fourth language and row 21 the twenty-first.
TEST_F(LanguagePickerTest, theListIsTheSystemThenEveryLanguageByItsOwnName) {
    const auto picker = open();
    test::waitFor(picker->preloadTextCatalogs());
    const QAbstractItemModel* rows = picker->languages();
    ASSERT_EQ(rows->rowCount(), 23);
    EXPECT_EQ(rows->index(0, 0).data(LanguageRowsModel::TagRole).toString(), QString());
    EXPECT_EQ(rows->index(0, 0).data(LanguageRowsModel::NameRole).toString(), u"System"_s);
    EXPECT_EQ(rows->index(4, 0).data(LanguageRowsModel::TagRole).toString(), u"de"_s);
    EXPECT_EQ(rows->index(4, 0).data(LanguageRowsModel::NameRole).toString(), u"Deutsch"_s);
    EXPECT_EQ(rows->index(21, 0).data(LanguageRowsModel::TagRole).toString(), u"zh-Hans"_s);
    for (int row = 1; row < rows->rowCount(); ++row)
        EXPECT_FALSE(rows->index(row, 0).data(LanguageRowsModel::NameRole).toString().isEmpty()) << row;
}

// One export: the stored setting, the packaged file it must select and the file name offered to
// the user. `name` becomes part of the test's name, where GoogleTest allows no hyphen, hence
// "zhHans".
struct ExportCase {
    std::string name;
    std::optional<AppLocale> setting;
    QString asset;
    QString fileName;
};

class TranslationExportTest : public LanguagePickerTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(TranslationExportTest, savesTheStoredLanguagesPackagedFileUnchanged) {
    const ExportCase& row = GetParam();
    EXPECT_EQ(translationAssetPath(row.setting), row.asset);
    EXPECT_EQ(translationFileName(row.setting), row.fileName);

    // The picker exports the stored language, so the setting is written before it opens.
    test::waitFor(settings().set<&SettingsState::locale>(row.setting));
    const auto picker = open();
    QTemporaryDir folder;
    QCoro::Task<> saving = picker->saveTranslationFile();
    // The task already runs up to the panel's question, so the suggested name can be checked
    // before an answer is given. The save goes on only after panel.answer.
    ASSERT_EQ(panel.suggested, QStringList{row.fileName});
    const QString target = folder.filePath(row.fileName);
    panel.answer(target);
    test::waitFor(std::move(saving));

    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QFile packaged(u":/vistrela/"_s + row.asset);
    ASSERT_TRUE(packaged.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), packaged.readAll());
    EXPECT_TRUE(world.navigator.errors.isEmpty());
}

// No setting and English share one file, so the first two cases differ only in what is stored.
INSTANTIATE_TEST_SUITE_P(
    Settings, TranslationExportTest,
    ::testing::Values(ExportCase{"none", std::nullopt, u"assets/i18n/en.json"_s, u"Vistrela (en).json"_s},
                      ExportCase{"en", AppLocale::En, u"assets/i18n/en.json"_s, u"Vistrela (en).json"_s},
                      ExportCase{"de", AppLocale::De, u"assets/i18n/de.json"_s, u"Vistrela (de).json"_s},
                      ExportCase{"zhHans", AppLocale::ZhHans, u"assets/i18n/zh-Hans.json"_s,
                                 u"Vistrela (zh-Hans).json"_s}),
    [](const ::testing::TestParamInfo<ExportCase>& info) { return info.param.name; });

// An empty answer means the panel was cancelled. That is no error, and the dialog stays open.
TEST_F(LanguagePickerTest, aCancelledPanelWritesNothingAndShowsNothing) {
    const auto picker = open();
    QCoro::Task<> saving = picker->saveTranslationFile();
    panel.answer(std::nullopt);
    test::waitFor(std::move(saving));
    EXPECT_TRUE(world.navigator.errors.isEmpty());
    EXPECT_TRUE(dialogs().isOpen(dialogId));
}

// Writes beyond `bytes` fail as on a full disk, for the length of a test (also for root).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // The old limits are kept for the destructor. Only the soft limit is lowered, since an
        // unprivileged process may raise it again up to the hard one.
        getrlimit(RLIMIT_FSIZE, &before_);
        // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // leaves the write to fail with an error, so this comes before the limit is set.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the signal's old handler returns.
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit before_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

TEST_F(LanguagePickerTest, aFailedWriteIsShownAndLeavesTheFileThereAsItWas) {
    QTemporaryDir folder;
    const QString target = folder.filePath(u"Vistrela (en).json"_s);
    {
        // The block closes the file, so its text is on disk before the export starts.
        QFile existing(target);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("my own translation");
    }
    const auto picker = open();
    QCoro::Task<> saving = picker->saveTranslationFile();
    {
        // The packaged file is larger than this.
        FileSizeLimit full(1024);
        // Answer and wait both lie inside the limit's scope, so the write happens while it holds.
        // The limit applies to the whole process and is lifted before the file is read back.
        panel.answer(target);
        test::waitFor(std::move(saving));
    }
    ASSERT_EQ(world.navigator.errors.size(), 1);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("my own translation"));

    // Closed before the panel answers, the failure is logged only.
    world.navigator.errors.clear();
    const auto closing = open();
    QCoro::Task<> late = closing->saveTranslationFile();
    dialogs().dismiss(dialogId);
    // The folder does not exist, so this save fails without any size limit.
    panel.answer(folder.filePath(u"missing/folder/Vistrela (en).json"_s));
    test::waitFor(std::move(late));
    EXPECT_TRUE(world.navigator.errors.isEmpty());
}

} // namespace
