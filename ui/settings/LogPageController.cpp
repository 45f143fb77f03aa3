/*
 * Feeds the log page from the notifiers it depends on and carries out the page's copy, clear and
 * reset actions. Changes of the log go to the line model; changes of settings, network state,
 * language or screens rebuild the information rows. System facts and displays are cached by
 * readFacts, so a rebuild for another reason does not read them again, while a copied report reads
 * its own. The rows on the page and the report both come from reportRows, which keeps their labels
 * and order the same.
 */
#include "ui/settings/LogPageController.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/navigator/AppNavigator.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "core/settings/PersistenceService.h"
#include "core/settings/SettingsNotifier.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

const Logger& logPageLogger() {
    static const Logger logger(QStringLiteral("SettingsPage"));
    return logger;
}

} // namespace

InfoRowsModel::InfoRowsModel()
    : KeyedListModel(&InfoRow::key, {field<&InfoRow::label>(LabelRole, "label"),
                                     field<&InfoRow::value>(ValueRole, "value")}) {}

LogPageController::LogPageController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies)) {
    lines_.setEntries(dependencies_.networkLog->state());
    connect(dependencies_.networkLog.get(), &Notifier::changed, this, [this] {
        lines_.setEntries(dependencies_.networkLog->state());
        emit logChanged();
    });
    // Ends in refreshInfoRows, so the rows are filled once here, before a change has been
    // signalled.
    readFacts();
    connect(dependencies_.settings.get(), &Notifier::changed, this, &LogPageController::refreshInfoRows);
    connect(dependencies_.networkState.get(), &Notifier::changed, this, &LogPageController::refreshInfoRows);
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this, &LogPageController::refreshInfoRows);
    // Screens belong to the GUI application; under a plain QCoreApplication the cast gives null
    // and the facts stay as read at construction.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::screenAdded, this, &LogPageController::readFacts);
        connect(application, &QGuiApplication::screenRemoved, this, &LogPageController::readFacts);
    }
}

bool LogPageController::logEmpty() const {
    return dependencies_.networkLog->entries().empty();
}

void LogPageController::readFacts() {
    try {
        systemInfo_ = dependencies_.systemInfo();
    } catch (...) {
        // A failure is logged and drops the earlier facts as well, so the row shows "-" rather
        // than values from a previous read. The displays are still read and the rows rebuilt.
        logPageLogger().warning(QStringLiteral("Could not read the system's information"),
                                describeCurrentException());
        systemInfo_.reset();
    }
    displays_ = dependencies_.displays();
    refreshInfoRows();
}

// The two texts come in as arguments because the callers differ: the page passes its cached facts,
// copyReport those it has just read. Labels are looked up at each call, so they follow the current
// language.
QList<ReportRow> LogPageController::reportRows(const QString& systemInfo, const QString& displays) const {
    const TextCatalog texts = currentTexts();
    const SettingsState& settings = dependencies_.settings->state();
    return {
        {texts.devices().deviceName(), settings.deviceName},
        {texts.log().ip(), ipAddressesText(dependencies_.networkState->state().localIps)},
        {texts.network().port(), QString::number(settings.port)},
        {texts.log().os(), operatingSystemText(dependencies_.systemName, dependencies_.localeName)},
        {texts.log().commandLine(), commandLineText(dependencies_.executablePath, dependencies_.arguments)},
        {texts.log().systemInfo(), systemInfo},
        {texts.log().displays(), displays},
        {texts.home().settingsTab(), settingsSummaryText(settings)},
    };
}

void LogPageController::refreshInfoRows() {
    // Matched to reportRows by position, eight on each side: a row added, removed or moved there
    // needs the same change here, or values end up under the wrong key. The keys do not depend on
    // the language, unlike the labels.
    static const QStringList keys{QStringLiteral("deviceName"),  QStringLiteral("ip"),
                                  QStringLiteral("port"),        QStringLiteral("os"),
                                  QStringLiteral("commandLine"), QStringLiteral("systemInfo"),
                                  QStringLiteral("displays"),    QStringLiteral("settings")};
    const QList<ReportRow> rows =
        reportRows(systemInfo_ ? systemInfoText(*systemInfo_) : QStringLiteral("-"), displaysText(displays_));
    QList<InfoRow> records;
    for (qsizetype index = 0; index < rows.size(); ++index)
        records.append({keys.at(index), rows.at(index).label, rows.at(index).value});
    infoRows_.setRecords(records);
}

void LogPageController::copyLog() {
    runGuarded(copyLogText(), logPageLogger(), QStringLiteral("Copying the log failed"));
}

void LogPageController::clearLog() {
    dependencies_.networkLog->clear();
}

void LogPageController::copySystemReport() {
    runGuarded(copyReport(), logPageLogger(), QStringLiteral("Copying the report failed"));
}

void LogPageController::resetSettings() {
    runGuarded(reset(), logPageLogger(), QStringLiteral("Resetting the settings failed"));
}

QCoro::Task<> LogPageController::copyLogText() {
    // An empty log leaves the clipboard as it is and shows no snack bar.
    if (logEmpty())
        co_return;
    dependencies_.copyText(logText(dependencies_.networkLog->entries()));
    dependencies_.navigator->showInfoSnackBar(currentTexts().common().copiedToClipboard());
}

QCoro::Task<> LogPageController::copyReport() {
    SystemInfoEntries systemInfo;
    try {
        // Read into a local, so the page's cached facts and rows stay unchanged. Where the page
        // would show "-", the report is given up before the clipboard is touched.
        systemInfo = dependencies_.systemInfo();
    } catch (...) {
        logPageLogger().warning(QStringLiteral("Could not read the system's information"),
                                describeCurrentException());
        co_return;
    }
    const QString report =
        systemReportText(reportRows(systemInfoText(systemInfo), displaysText(dependencies_.displays())));
    dependencies_.copyText(report);
    dependencies_.navigator->showInfoSnackBar(currentTexts().common().copiedToClipboard());
}

QCoro::Task<> LogPageController::reset() {
    // The page may close during either wait below. The guard tells whether it still exists, and
    // the copied dependencies keep the services alive for the coroutine without going through
    // `this`.
    const Lifetime::Guard alive = lifetime_.guard();
    const Dependencies dependencies = dependencies_;
    const TextCatalog texts = currentTexts();
    QCoro::Task<bool> asking =
        dependencies.navigator->confirm(texts.settings().resetQuestion(), texts.settings().resetWarning());
    // A refusal ends here, and so does a page that closed while the question was open, even if the
    // answer was yes.
    if (!co_await std::move(asking) || !alive.alive())
        co_return;
    QString failure;
    try {
        // From here the reset runs on even if the page closes. The order matters on failure: when
        // clearing the settings throws, the recent albums are not cleared.
        QCoro::Task<> clearing = dependencies.persistence->clearAll();
        co_await std::move(clearing);
        // The warning promises that the recent albums go too; they live in the library's own file. The
        // working selection is not in the warning and stays.
        QCoro::Task<> forgetting = dependencies.library->clearAllRecents();
        co_await std::move(forgetting);
        co_return;
    } catch (...) {
        failure = describeCurrentException();
    }
    // Logged whether or not the page still exists; only the snack bar depends on it.
    logPageLogger().warning(QStringLiteral("Could not reset the settings"), failure);
    if (alive.alive())
        dependencies.navigator->showErrorSnackBar(failure);
}
