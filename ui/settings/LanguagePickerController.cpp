/*
 * Keeps the list of languages named in step with the loaded catalogs and runs the picker's actions
 * as coroutines. The controller may be destroyed while one of them waits, so each takes a lifetime
 * guard before its first wait and asks it before touching members again. Those that store or save
 * also copy the dependencies and the dialog's id first. shownIn() has to give that id before an
 * action can tell whether the picker is open.
 */
#include "ui/settings/LanguagePickerController.h"

#include "core/async/Completion.h"
#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/navigator/AppNavigator.h"
#include "core/platform/Platform.h"
#include "core/platform/SaveFilePanel.h"
#include "core/settings/SettingsNotifier.h"
#include "i18n/AppLocaleCatalog.h"
#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"
#include "ui/kit/DialogHost.h"
#include "ui/settings/TranslationFile.h"

namespace {

const Logger& languageLogger() {
    static const Logger logger(QStringLiteral("SettingsPage"));
    return logger;
}

QList<LanguageRow> languageRows() {
    // The system entry's empty tag equals what selectedTag() returns when no language is set, so
    // the page can mark this row as selected.
    QList<LanguageRow> rows{{QString(), currentTexts().settings().languageSystem()}};
    for (const AppLocale locale : appLocaleCatalog.locales)
        rows.append({localeTag(locale), localeNativeName(locale)});
    return rows;
}

// The panel's answer, awaited; none when the user cancelled.
QCoro::Task<std::optional<QString>> chosenSavePath(SaveFilePanel* panel, QString suggestedName) {
    // Shared with the panel's callback, so both stay valid for it even if the coroutine is gone
    // when the answer comes.
    const auto answered = std::make_shared<Completion>();
    const auto path = std::make_shared<std::optional<QString>>();
    panel->chooseSavePath(suggestedName, [answered, path](std::optional<QString> chosen) {
        *path = std::move(chosen);
        // The path is stored first, because completing may resume the waiter, which reads it.
        answered->complete();
    });
    co_await answered->wait();
    co_return *path;
}

// Logged always; shown only while the picker is open.
void report(const LanguagePickerController::Dependencies& dependencies, const Lifetime::Guard& alive,
            bool shown, const QString& what, const QString& reason) {
    languageLogger().warning(what, reason);
    if (alive.alive() && shown)
        dependencies.navigator->showErrorSnackBar(reason);
}

} // namespace

// The tag is the key because it stays the same, while the name changes as texts are loaded.
LanguageRowsModel::LanguageRowsModel()
    : KeyedListModel(&LanguageRow::tag, {field<&LanguageRow::tag>(TagRole, "tag"),
                                         field<&LanguageRow::name>(NameRole, "name")}) {}

LanguagePickerController::LanguagePickerController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies)) {
    // Fills the list for the first showing; the connection below covers later catalog changes.
    refreshNames();
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this,
            &LanguagePickerController::refreshNames);
    connect(dependencies_.settings.get(), &Notifier::changed, this,
            &LanguagePickerController::selectedTagChanged);
}

QString LanguagePickerController::selectedTag() const {
    const std::optional<AppLocale> locale = dependencies_.settings->state().locale;
    return locale ? localeTag(*locale) : QString();
}

bool LanguagePickerController::canSaveTranslation() const {
    return isDesktop() && dependencies_.savePanel != nullptr;
}

bool LanguagePickerController::isShown() const {
    return dependencies_.dialogs->isOpen(dialogId_);
}

void LanguagePickerController::refreshNames() {
    rows_.setRecords(languageRows());
}

void LanguagePickerController::choose(const QString& tag) {
    const std::optional<AppLocale> locale = appLocaleFromTag(tag);
    // The empty tag passes, as it means the system language. An unknown tag is dropped; it would
    // otherwise be stored as "follow the system".
    if (!tag.isEmpty() && !locale)
        return;
    runGuarded(onSelected(locale), languageLogger(), QStringLiteral("Changing the language failed"));
}

void LanguagePickerController::saveTranslation() {
    runGuarded(saveTranslationFile(), languageLogger(), QStringLiteral("Saving the translation failed"));
}

void LanguagePickerController::preload() {
    runGuarded(preloadTextCatalogs(), languageLogger(), QStringLiteral("Loading the texts failed"));
}

QCoro::Task<> LanguagePickerController::onSelected(std::optional<AppLocale> choice) {
    const Lifetime::Guard alive = lifetime_.guard();
    // Copied into the coroutine, so that the services outlive the controller if it goes during the
    // wait.
    const Dependencies dependencies = dependencies_;
    const int dialogId = dialogId_;
    QString failure;
    try {
        QCoro::Task<> storing = dependencies.settings->set<&SettingsState::locale>(choice);
        co_await std::move(storing);
    } catch (...) {
        failure = describeCurrentException();
    }
    // Asked only after the wait, since the user may have closed the dialog meanwhile.
    const bool shown = alive.alive() && dependencies.dialogs->isOpen(dialogId);
    // Null means that nothing was thrown; an empty but non-null description still counts as a
    // failure.
    if (!failure.isNull()) {
        report(dependencies, alive, shown, QStringLiteral("Could not store the language"), failure);
        co_return;
    }
    // Done even when the picker is gone, as the language is stored by now and the tray should
    // match it.
    dependencies.rebuildTray();
    if (shown)
        dependencies.dialogs->dismiss(dialogId);
}

QCoro::Task<> LanguagePickerController::saveTranslationFile() {
    // Also protects the use of savePanel below, which is null where there is no panel.
    if (!canSaveTranslation())
        co_return;
    const Lifetime::Guard alive = lifetime_.guard();
    const Dependencies dependencies = dependencies_;
    const int dialogId = dialogId_;
    // Read once, so the contents and the suggested file name belong to the same language even if
    // the setting changes while the panel is open.
    const std::optional<AppLocale> setting = dependencies.settings->state().locale;
    QString failure;
    try {
        // Read before the panel opens, so a failure here shows up before the user has picked a
        // place.
        const QByteArray bytes = readTranslationAsset(setting);
        QCoro::Task<std::optional<QString>> asking =
            chosenSavePath(dependencies.savePanel, translationFileName(setting));
        const std::optional<QString> path = co_await std::move(asking);
        // Cancelling is no failure: nothing is written or reported.
        if (!path)
            co_return;
        writeWholeFile(*path, bytes);
        co_return;
    } catch (...) {
        failure = describeCurrentException();
    }
    report(dependencies, alive, alive.alive() && dependencies.dialogs->isOpen(dialogId),
           QStringLiteral("Could not save the translation file"), failure);
}

QCoro::Task<> LanguagePickerController::preloadTextCatalogs() {
    const Lifetime::Guard alive = lifetime_.guard();
    QCoro::Task<> loading = loadAllTextCatalogs();
    co_await std::move(loading);
    // Entries whose texts were missing had empty names; the rows are built again now that the
    // texts are loaded.
    if (alive.alive())
        refreshNames();
}
