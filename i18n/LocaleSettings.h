#pragma once

#include "core/locale/LocaleResolution.h"
#include "i18n/PluralRule.h"
#include "i18n/TextCatalog.h"
#include "i18n/TextCatalogLoading.h"
#include "i18n/TextCatalogMetadata.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>

// Builds a locale's catalog with the given overrides and plural rule; the program's loader is
// loadTextCatalog, tests hand in their own.
using TextCatalogLoader = std::function<QCoro::Task<TextCatalog>(
    AppLocale locale, std::optional<TextOverrides>, std::optional<PluralRule>)>;
// The system's preferred languages, most preferred first.
using SystemLocalesSource = std::function<QStringList()>;

// The registry of built catalogs and the locale in force. Everything runs on the user-interface thread.
class LocaleSettings : public QObject {
    Q_OBJECT

public:
    explicit LocaleSettings(TextCatalogLoader loader = &loadTextCatalog,
                            SystemLocalesSource systemLocales = &systemPreferredLocales,
                            QObject* parent = nullptr);

    // Loads the locale's catalog when needed, makes the locale current and stops following the system.
    QCoro::Task<> selectLocale(AppLocale locale);
    // The same for the best match of the system's preferred languages, and follows the system from then on.
    QCoro::Task<> followSystemLanguage();
    // selectLocale with the locale that `tag` resolves to (English for a tag that matches none).
    QCoro::Task<> selectLocaleByTag(QString tag);

    // The locale in force; English until one has been selected.
    AppLocale currentLocale() const;
    bool followsSystemLocale() const { return followSystemLocale_; }

    // The catalog of the locale in force, or the English one while that is not loaded; never absent.
    TextCatalog currentTexts() const;
    // The registered catalog of `locale`, none while it is not loaded.
    std::optional<TextCatalog> catalog(AppLocale locale) const;
    bool isLoading(AppLocale locale) const { return loadingLocales_.contains(locale); }
    QString localeNativeName(AppLocale locale) const;

    // Makes sure the locale's catalog is registered. A load already running is not awaited: its catalog
    // arrives later, announced by catalogChanged when it is the current one. A failed load is logged,
    // reaches the caller and leaves the locale unloaded, so a later call tries again.
    QCoro::Task<> ensureTextCatalog(AppLocale locale);
    // ensureTextCatalog for every locale in list order; a locale that fails to load is skipped (it shows
    // English and an empty name) and the others still load.
    QCoro::Task<> loadAllTextCatalogs();
    // Rebuilds the locale's catalog with `rule` and puts it in place of the registered one.
    QCoro::Task<> installPluralRule(AppLocale locale, PluralRule rule);

public Q_SLOTS:
    // The system reported new preferred languages: followed only while following the system.
    void applySystemLocaleChange();

Q_SIGNALS:
    void currentLocaleChanged();
    // The catalog that currentTexts() returns is another one now: pages and the tray rebuild their texts.
    void catalogChanged();

private:
    QCoro::Task<> makeCurrent(AppLocale locale, bool followSystem);
    void storeCatalog(AppLocale locale, const TextCatalog& catalog);
    void announceIfCatalogChanged(const TextCatalog& before);

    TextCatalogLoader loader_;
    SystemLocalesSource systemLocales_;
    std::map<AppLocale, TextCatalog> catalogs_;
    std::set<AppLocale> loadingLocales_;
    // None while undetermined (a fresh start, which reads as English).
    std::optional<AppLocale> currentLocale_;
    bool followSystemLocale_ = false;
};

// The program's single registry, created on first use and kept for the whole run.
LocaleSettings& localeSettings();
