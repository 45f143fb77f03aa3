/*
 * Keeps one built catalog per locale and decides which of them is in force. Selection by locale,
 * by tag or by system language ends in makeCurrent, which asks for the catalog first and only then
 * switches. New and rebuilt catalogs enter through storeCatalog. Both paths compare currentTexts()
 * before and after, so catalogChanged goes out only when readers would get a different catalog.
 */
#include "i18n/LocaleSettings.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "i18n/AppLocaleCatalog.h"
#include "i18n/SystemLocaleWatcher.h"

#include <QCoreApplication>

namespace {

const Logger& textsLogger() {
    static const Logger logger(QStringLiteral("Texts"));
    return logger;
}

LocaleSettings* createLocaleSettings() {
    auto* settings = new LocaleSettings();
    // The application object must exist at the first call for system language changes to be
    // noticed; without it the registry works but has no watcher.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        auto* watcher = new SystemLocaleWatcher(settings);
        application->installEventFilter(watcher);
        QObject::connect(watcher, &SystemLocaleWatcher::systemLocalesChanged, settings,
                         &LocaleSettings::applySystemLocaleChange);
    }
    return settings;
}

} // namespace

LocaleSettings::LocaleSettings(TextCatalogLoader loader, SystemLocalesSource systemLocales, QObject* parent)
    : QObject(parent)
    , loader_(std::move(loader))
    , systemLocales_(std::move(systemLocales)) {
    // Built directly and not through the loader, so there is a catalog to fall back on before any
    // load has run.
    catalogs_.insert_or_assign(baseAppLocale, buildTextCatalog(baseAppLocale));
}

QCoro::Task<> LocaleSettings::selectLocale(AppLocale locale) {
    co_await makeCurrent(locale, false);
}

QCoro::Task<> LocaleSettings::followSystemLanguage() {
    co_await makeCurrent(resolveSystemLocales(systemLocales_()), true);
}

QCoro::Task<> LocaleSettings::selectLocaleByTag(QString tag) {
    co_await selectLocale(parseLocaleTag(tag));
}

AppLocale LocaleSettings::currentLocale() const {
    // The undetermined locale of a fresh start resolves to English.
    return currentLocale_.value_or(baseAppLocale);
}

TextCatalog LocaleSettings::currentTexts() const {
    const auto found = catalogs_.find(currentLocale());
    // at() cannot throw: the constructor registers the base locale, and entries are replaced but
    // never removed.
    return found != catalogs_.end() ? found->second : catalogs_.at(baseAppLocale);
}

std::optional<TextCatalog> LocaleSettings::catalog(AppLocale locale) const {
    const auto found = catalogs_.find(locale);
    if (found == catalogs_.end())
        return std::nullopt;
    return found->second;
}

QString LocaleSettings::localeNativeName(AppLocale locale) const {
    const std::optional<TextCatalog> registered = catalog(locale);
    return registered ? registered->app().languageName() : QString();
}

QCoro::Task<> LocaleSettings::ensureTextCatalog(AppLocale locale) {
    if (catalogs_.contains(locale) || loadingLocales_.contains(locale))
        co_return;
    // Marked before the load suspends, so a second request that arrives meanwhile does not start
    // another load.
    loadingLocales_.insert(locale);
    std::optional<TextCatalog> loaded;
    try {
        loaded = co_await loader_(locale, std::nullopt, std::nullopt);
    } catch (...) {
        // A mark left behind would make every later call return at once, and the locale could not
        // be loaded again.
        loadingLocales_.erase(locale);
        textsLogger().warning(QStringLiteral("Could not load the texts of ") + localeTag(locale),
                              describeCurrentException());
        throw;
    }
    loadingLocales_.erase(locale);
    // A catalog rebuilt with a plural rule while this load ran stays in place.
    if (!catalogs_.contains(locale))
        storeCatalog(locale, *loaded);
}

QCoro::Task<> LocaleSettings::loadAllTextCatalogs() {
    for (const AppLocale locale : appLocaleCatalog.locales) {
        try {
            co_await ensureTextCatalog(locale);
        } catch (...) {
            // Already logged; this language stays unloaded until a later request.
        }
    }
}

QCoro::Task<> LocaleSettings::installPluralRule(AppLocale locale, PluralRule rule) {
    co_await ensureTextCatalog(locale);
    // The rebuild starts from the compiled texts, so the present catalog's overrides are handed
    // over again or they would be lost. An empty set is passed as none.
    std::optional<TextOverrides> overrides;
    if (const std::optional<TextCatalog> present = catalog(locale);
        present && !present->metadata().overrides.isEmpty())
        overrides = present->metadata().overrides;
    const TextCatalog rebuilt = co_await loader_(locale, overrides, rule);
    storeCatalog(locale, rebuilt);
}

void LocaleSettings::applySystemLocaleChange() {
    if (!followSystemLocale_)
        return;
    // A slot has no caller that could await the task, so runGuarded takes it together with the
    // logger and the message.
    runGuarded(makeCurrent(resolveSystemLocales(systemLocales_()), true), textsLogger(),
               QStringLiteral("Failed to follow the system language"));
}

QCoro::Task<> LocaleSettings::makeCurrent(AppLocale locale, bool followSystem) {
    // A failed load throws here, before any state has changed, so the previous language and follow
    // mode stay in force.
    co_await ensureTextCatalog(locale);
    // Taken after the await, because other tasks may have stored catalogs during it, and before
    // the switch, so that the comparison below sees only what the switch changes.
    const TextCatalog before = currentTexts();
    const std::optional<AppLocale> previous = currentLocale_;
    // Both fields are set before the signals, so slots already read the new state. On a fresh
    // start, selecting English emits currentLocaleChanged, since no locale was set, but not
    // catalogChanged, since the catalog is the same one.
    currentLocale_ = locale;
    followSystemLocale_ = followSystem;
    if (previous != locale)
        Q_EMIT currentLocaleChanged();
    announceIfCatalogChanged(before);
}

void LocaleSettings::storeCatalog(AppLocale locale, const TextCatalog& catalog) {
    // With English in force, storing French is silent. With French selected and English standing
    // in for it, storing French emits catalogChanged.
    const TextCatalog before = currentTexts();
    catalogs_.insert_or_assign(locale, catalog);
    announceIfCatalogChanged(before);
}

void LocaleSettings::announceIfCatalogChanged(const TextCatalog& before) {
    if (!currentTexts().isSameCatalog(before))
        Q_EMIT catalogChanged();
}

LocaleSettings& localeSettings() {
    // Never destroyed: catalogs handed out and pages watching its signals must not outlive it.
    static LocaleSettings* const instance = createLocaleSettings();
    return *instance;
}
