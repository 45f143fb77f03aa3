/*
 * Tests that ten locales get the generic plural rule, one locale after the other, and that the
 * rest are left alone. The first two tests use a LocaleSettings over a fake loader, which shows
 * the order of loads and can make one fail. The last runs the same step on the program's own
 * registry.
 */
#include "i18n/GenericPluralRules.h"
#include "FakeCatalogLoader.h"
#include "i18n/LocaleSettings.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace {

// The order matters: the first test expects the loads in this sequence, and the second relies on
// Id coming before Ja and Ko after it.
const std::vector<AppLocale> ten{AppLocale::El,     AppLocale::Fi,    AppLocale::Id, AppLocale::Ja,
                                 AppLocale::Ko,     AppLocale::Nl,    AppLocale::Pt, AppLocale::Tr,
                                 AppLocale::ZhHans, AppLocale::ZhHant};

TEST(GenericPluralRules, areInstalledForTheTenLocalesOneAfterTheOther) {
    FakeCatalogs fakes;
    LocaleSettings settings(fakes.loader());
    test::waitFor(installGenericPluralRules(settings));

    std::vector<AppLocale> expectedLoads;
    for (const AppLocale locale : ten) {
        expectedLoads.push_back(locale); // the first load
        expectedLoads.push_back(locale); // the rebuild with the rule
    }
    // Comparing the whole sequence shows that a locale is loaded and rebuilt before the next one
    // begins.
    EXPECT_EQ(fakes.loads, expectedLoads);
    for (const AppLocale locale : allAppLocales) {
        const std::optional<TextCatalog> catalog = settings.catalog(locale);
        const bool generic = std::find(ten.begin(), ten.end(), locale) != ten.end();
        // English is present although the loader was never asked for it, and it carries no generic
        // rule.
        EXPECT_EQ(catalog.has_value(), generic || locale == AppLocale::En) << localeTag(locale).toStdString();
        if (catalog) {
            EXPECT_EQ(catalog->metadata().pluralRule.has_value(), generic) << localeTag(locale).toStdString();
        }
    }
}

TEST(GenericPluralRules, theFirstFailureEndsTheRegistration) {
    FakeCatalogs fakes;
    // Only one failure is set, so a second try would succeed; the missing Ja catalog below shows
    // that none is made.
    fakes.failuresLeft[AppLocale::Ja] = 1;
    LocaleSettings settings(fakes.loader());
    const std::optional<std::string> failure = test::waitFor(failureOf(installGenericPluralRules(settings)));
    EXPECT_EQ(failure, "texts of ja are unavailable");
    // Locales finished before the failure keep their rule.
    EXPECT_TRUE(settings.catalog(AppLocale::Id)->metadata().pluralRule.has_value());
    EXPECT_FALSE(settings.catalog(AppLocale::Ja).has_value());
    EXPECT_FALSE(settings.catalog(AppLocale::Ko).has_value());
}

// The start-up step works on the program's own registry.
TEST(GenericPluralRules, theStartupStepInstallsThemInTheProgramsRegistry) {
    // This registry lives as long as the process, so the rules stay installed for tests that run
    // later in it.
    test::waitFor(installGenericPluralRules(localeSettings()));
    for (const AppLocale locale : ten)
        EXPECT_EQ(localeSettings().catalog(locale)->metadata().pluralRule,
                  std::optional<PluralRule>(&genericPluralRule))
            << localeTag(locale).toStdString();
    // These pick by the built-in rule of their language.
    for (const AppLocale locale :
         {AppLocale::Ar, AppLocale::Cs, AppLocale::De, AppLocale::Es, AppLocale::Fr, AppLocale::It,
          AppLocale::Pl, AppLocale::Ro, AppLocale::Ru, AppLocale::Sv, AppLocale::Uk}) {
        const std::optional<TextCatalog> catalog = localeSettings().catalog(locale);
        // Holds for a locale that is not loaded as well as for one loaded without a rule.
        EXPECT_FALSE(catalog && catalog->metadata().pluralRule) << localeTag(locale).toStdString();
    }
    // Installing rules for other locales must not switch the language in use.
    EXPECT_EQ(localeSettings().currentLocale(), AppLocale::En);
    EXPECT_EQ(localeSettings().currentTexts().app().name(), QStringLiteral("Vistrela"));
}

} // namespace
