/*
 * Supplies a catalog loader whose timing and failures a test controls, and a helper that turns a
 * task's exception into text. A load is recorded before it waits at the gate and fails or succeeds
 * only after it, so held loads can already be seen.
 */
#include "FakeCatalogLoader.h"

#include "i18n/TextCatalogContent.h"

#include <stdexcept>

namespace {

QCoro::Task<TextCatalog> fakeLoad(FakeCatalogs* fakes, AppLocale locale,
                                  std::optional<TextOverrides> overrides, std::optional<PluralRule> rule) {
    fakes->loads.push_back(locale);
    if (const std::shared_ptr<Completion> gate = fakes->gate)
        co_await gate->wait();
    // A locale that was never set reads as 0 and loads normally. With 1, the first load throws and
    // the second succeeds.
    if (fakes->failuresLeft[locale] > 0) {
        --fakes->failuresLeft[locale];
        throw std::runtime_error("texts of " + localeTag(locale).toStdString() + " are unavailable");
    }
    const auto table = fakes->tables.find(locale);
    // Locales without a made-up table use the program's own.
    const LocaleTable& own = table != fakes->tables.end() ? table->second->table() : localeTable(locale);
    co_return TextCatalog(std::make_shared<const TextCatalogContent>(
        TextCatalogMetadata{locale, overrides.value_or(TextOverrides()), rule}, own,
        localeTable(AppLocale::En)));
}

} // namespace

TextCatalogLoader FakeCatalogs::loader() {
    // The loader keeps a pointer to this object, which must stay in place while loads can run.
    return [this](AppLocale locale, std::optional<TextOverrides> overrides, std::optional<PluralRule> rule) {
        return fakeLoad(this, locale, std::move(overrides), rule);
    };
}

QCoro::Task<std::optional<std::string>> failureOf(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        co_return std::string(error.what());
    }
    co_return std::nullopt;
}
