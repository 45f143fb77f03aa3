/*
 * Checks LocaleSettings, which holds the current locale, loads text catalogs on demand and
 * announces changes by signals. The tests drive it through the fixture: fake tables mark their
 * texts with a prefix such as de:, so a text shows which catalog it came from, and fakes.loads
 * records which locales were requested and in what order. A provider hands over systemLocales as
 * it is at that moment, so a test changes the system's languages by assigning the member.
 * Selections are coroutines, which test::waitFor runs to their end before the checks.
 */
#include "i18n/LocaleSettings.h"
#include "FakeCatalogLoader.h"
#include "core/logging/LogHub.h"
#include "i18n/SystemLocaleWatcher.h"

#include "support/WaitFor.h"
#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace {

using namespace Qt::StringLiterals;

const std::vector<int> oneOther{1, 5};
const std::vector<int> russianForms{1, 3, 4, 5};

// Counts the emissions of one signal.
class SignalCounter {
public:
    template <typename Signal> SignalCounter(const LocaleSettings* settings, Signal signal) {
        // context_ as the receiver ties the connection to the counter's life, so the captured this
        // is not used after the counter is gone.
        QObject::connect(settings, signal, &context_, [this] { ++count_; });
    }
    int count() const { return count_; }

private:
    QObject context_;
    int count_ = 0;
};

// Takes the other form whatever the count and marks it, so that a result shows that this very rule
// was called.
QString customRule(qint64, const PluralForms& forms) {
    return u"rule:"_s + forms.other.value_or(QString());
}

// Everything here outlives the settings, which each test keeps as a local: the tables are handed
// over by address and the provider captures this. The German table leaves one text untranslated,
// and the Polish one supplies no counted texts.
class LocaleSettingsTest : public ::testing::Test {
protected:
    FakeLocaleTable german{u"de:", oneOther, {u"Close image preview"}};
    FakeLocaleTable french{u"fr:", oneOther};
    FakeLocaleTable russian{u"ru:", russianForms};
    FakeLocaleTable polishWithoutCountedTexts{u"pl:", {}, {}, false};
    FakeCatalogs fakes;
    QStringList systemLocales{u"de-DE"_s};

    LocaleSettingsTest() {
        fakes.tables = {{AppLocale::De, &german},
                        {AppLocale::Fr, &french},
                        {AppLocale::Ru, &russian},
                        {AppLocale::Pl, &polishWithoutCountedTexts}};
    }

    std::unique_ptr<LocaleSettings> makeSettings() {
        return std::make_unique<LocaleSettings>(fakes.loader(), [this] { return systemLocales; });
    }
};

TEST_F(LocaleSettingsTest, startsInEnglishWithOnlyTheEnglishCatalog) {
    const auto settings = makeSettings();
    EXPECT_EQ(settings->currentLocale(), AppLocale::En);
    EXPECT_FALSE(settings->followsSystemLocale());
    EXPECT_EQ(settings->currentTexts().locale(), AppLocale::En);
    EXPECT_EQ(settings->currentTexts().app().name(), u"Vistrela"_s);
    for (const AppLocale locale : allAppLocales)
        EXPECT_EQ(settings->catalog(locale).has_value(), locale == AppLocale::En)
            << localeTag(locale).toStdString();
    EXPECT_TRUE(fakes.loads.empty());
}

TEST_F(LocaleSettingsTest, selectingALocaleLoadsItAndAnnouncesTheNewCatalogOnce) {
    const auto settings = makeSettings();
    const SignalCounter catalogChanged(settings.get(), &LocaleSettings::catalogChanged);
    const SignalCounter localeChanged(settings.get(), &LocaleSettings::currentLocaleChanged);

    test::waitFor(settings->selectLocale(AppLocale::De));
    EXPECT_EQ(settings->currentLocale(), AppLocale::De);
    EXPECT_EQ(settings->currentTexts().devices().nearby(), u"de:Nearby devices"_s);
    EXPECT_EQ(settings->currentTexts().show().deviceOffline(u"TV"_s), u"de:TV is offline"_s);
    EXPECT_EQ(catalogChanged.count(), 1);
    EXPECT_EQ(localeChanged.count(), 1);

    test::waitFor(settings->selectLocale(AppLocale::De));
    EXPECT_EQ(catalogChanged.count(), 1);
    EXPECT_EQ(localeChanged.count(), 1);
    EXPECT_EQ(fakes.loads, std::vector<AppLocale>{AppLocale::De});

    // A tag that resolves to nothing selects English, which counts as a change and so announces a
    // catalog again.
    test::waitFor(settings->selectLocaleByTag(u"nonsense"_s));
    EXPECT_EQ(settings->currentLocale(), AppLocale::En);
    EXPECT_EQ(settings->currentTexts().devices().nearby(), u"Nearby devices"_s);
    EXPECT_EQ(catalogChanged.count(), 2);
}

TEST_F(LocaleSettingsTest, aTagSelectsTheLocaleItResolvesTo) {
    const auto settings = makeSettings();
    test::waitFor(settings->selectLocaleByTag(u"fr-CA"_s));
    EXPECT_EQ(settings->currentLocale(), AppLocale::Fr);
    EXPECT_FALSE(settings->followsSystemLocale());
}

TEST_F(LocaleSettingsTest, anUntranslatedKeyReadsExactlyAsInEnglish) {
    const auto settings = makeSettings();
    test::waitFor(settings->selectLocale(AppLocale::De));
    const TextCatalog texts = settings->currentTexts();
    // This text is missing from the German table, so it appears in English without the de: prefix,
    // while the catalog still reports German.
    EXPECT_EQ(texts.preview().close(), u"Close image preview"_s);
    EXPECT_EQ(texts.preview().fileInfo(), u"de:File Info"_s);
    EXPECT_EQ(texts.locale(), AppLocale::De);
}

TEST_F(LocaleSettingsTest, countedTextsPickByTheLanguagesRuleUntilACatalogGetsItsOwn) {
    const auto settings = makeSettings();
    test::waitFor(settings->selectLocale(AppLocale::Ru));
    const TextCatalog before = settings->currentTexts();
    const SlideshowTexts sectionBefore = before.slideshow();
    // Russian supplies no zero form, so 0 shows other; 21 picks one because it ends in 1 and is
    // not 11.
    EXPECT_EQ(before.slideshow().intervalSeconds(0), u"ru:other:0 seconds"_s);
    EXPECT_EQ(before.slideshow().intervalSeconds(2), u"ru:few:2 seconds"_s);
    EXPECT_EQ(before.slideshow().intervalSeconds(5), u"ru:many:5 seconds"_s);
    EXPECT_EQ(before.slideshow().intervalSeconds(21), u"ru:one:21 seconds"_s);

    const SignalCounter catalogChanged(settings.get(), &LocaleSettings::catalogChanged);
    test::waitFor(settings->installPluralRule(AppLocale::Ru, &genericPluralRule));
    EXPECT_EQ(catalogChanged.count(), 1);
    const TextCatalog after = settings->currentTexts();
    // Installing a rule makes a new catalog instead of changing the old one, and the second Ru in
    // fakes.loads shows that its texts are loaded again.
    EXPECT_FALSE(after.isSameCatalog(before));
    EXPECT_EQ(after.metadata().pluralRule, std::optional<PluralRule>(&genericPluralRule));
    EXPECT_EQ(after.slideshow().intervalSeconds(2), u"ru:other:2 seconds"_s);
    EXPECT_EQ(after.slideshow().intervalSeconds(1), u"ru:one:1 seconds"_s);

    // What was read before the rebuild stays valid and keeps its own catalog.
    EXPECT_EQ(before.metadata().pluralRule, std::nullopt);
    EXPECT_EQ(sectionBefore.intervalSeconds(2), u"ru:few:2 seconds"_s);
    EXPECT_EQ(fakes.loads, (std::vector<AppLocale>{AppLocale::Ru, AppLocale::Ru}));
}

TEST_F(LocaleSettingsTest, anInheritedEnglishCountedTextPicksAsEnglishOrByTheCatalogsOwnRule) {
    const auto settings = makeSettings();
    test::waitFor(settings->selectLocale(AppLocale::Pl));
    EXPECT_EQ(settings->currentTexts().slideshow().intervalSeconds(1), u"1 second"_s);
    EXPECT_EQ(settings->currentTexts().slideshow().intervalSeconds(0), u"0 seconds"_s);
    test::waitFor(settings->installPluralRule(AppLocale::Pl, &customRule));
    // The installed rule applies even to the inherited English forms. customRule ignores the
    // count, hence the plural wording for 1.
    EXPECT_EQ(settings->currentTexts().slideshow().intervalSeconds(1), u"rule:1 seconds"_s);
}

TEST_F(LocaleSettingsTest, aLoadInProgressIsNotAwaitedAndItsCatalogIsAnnouncedWhenItArrives) {
    const auto settings = makeSettings();
    const SignalCounter catalogChanged(settings.get(), &LocaleSettings::catalogChanged);
    const SignalCounter localeChanged(settings.get(), &LocaleSettings::currentLocaleChanged);
    fakes.gate = std::make_shared<Completion>();

    // The task starts running at once and stops at the gate, so the load is in progress before
    // anything waits for it.
    QCoro::Task<> firstSelection = settings->selectLocale(AppLocale::De);
    EXPECT_TRUE(settings->isLoading(AppLocale::De));
    // Returns while the gate is still shut; if it waited for the running load, this line would not
    // get past waitFor.
    test::waitFor(settings->selectLocale(AppLocale::De));
    EXPECT_EQ(settings->currentLocale(), AppLocale::De);
    // The locale changes at once, but the texts stay English until the catalog arrives, so only
    // one of the two signals has been sent.
    EXPECT_EQ(settings->currentTexts().locale(), AppLocale::En);
    EXPECT_EQ(localeChanged.count(), 1);
    EXPECT_EQ(catalogChanged.count(), 0);

    fakes.gate->complete();
    test::waitFor(std::move(firstSelection));
    EXPECT_FALSE(settings->isLoading(AppLocale::De));
    EXPECT_EQ(catalogChanged.count(), 1);
    EXPECT_EQ(settings->currentTexts().devices().nearby(), u"de:Nearby devices"_s);
    EXPECT_EQ(fakes.loads, std::vector<AppLocale>{AppLocale::De});
}

TEST_F(LocaleSettingsTest, aFailedLoadIsLoggedLeftUnloadedAndTriedAgainLater) {
    const auto settings = makeSettings();
    std::vector<LogRecord> warnings;
    // The listener holds a reference to the local warnings, so it is removed before the first
    // ASSERT can leave the test early.
    const int listener = LogHub::root().listen([&warnings](const LogRecord& record) {
        if (record.level == LogLevel::Warning)
            warnings.push_back(record);
    });
    fakes.failuresLeft[AppLocale::Fr] = 1;

    const std::optional<std::string> failure =
        test::waitFor(failureOf(settings->selectLocale(AppLocale::Fr)));
    LogHub::root().unlisten(listener);
    EXPECT_EQ(failure, "texts of fr are unavailable");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.front().message, u"Could not load the texts of fr"_s);
    EXPECT_EQ(warnings.front().error, u"texts of fr are unavailable"_s);
    EXPECT_FALSE(settings->isLoading(AppLocale::Fr));
    EXPECT_FALSE(settings->catalog(AppLocale::Fr).has_value());
    // A failed selection ends at English rather than at a locale without texts.
    EXPECT_EQ(settings->currentLocale(), AppLocale::En);
    EXPECT_EQ(settings->localeNativeName(AppLocale::Fr), QString());

    // The failure is not remembered: the next selection loads again, and this time the fake has no
    // failure left.
    test::waitFor(settings->selectLocale(AppLocale::Fr));
    EXPECT_EQ(settings->currentTexts().common().cancel(), u"fr:Cancel"_s);
}

TEST_F(LocaleSettingsTest, loadingAllCatalogsGoesInListOrderAndSkipsOneThatFails) {
    const auto settings = makeSettings();
    EXPECT_EQ(settings->localeNativeName(AppLocale::De), QString());
    EXPECT_EQ(settings->localeNativeName(AppLocale::En), u"English"_s);
    fakes.failuresLeft[AppLocale::Ar] = 1;

    test::waitFor(settings->loadAllTextCatalogs());
    // English comes first in the list and is already loaded, so the expected loads begin at the
    // second entry. Arabic is included, since the fake records the failed attempt too.
    std::vector<AppLocale> expected(allAppLocales.begin() + 1, allAppLocales.end());
    EXPECT_EQ(fakes.loads, expected);
    EXPECT_FALSE(settings->catalog(AppLocale::Ar).has_value());
    EXPECT_EQ(settings->localeNativeName(AppLocale::Ar), QString());
    // The native name is itself a text of the catalog, so it is empty until the catalog is loaded.
    EXPECT_EQ(settings->localeNativeName(AppLocale::De), u"de:English"_s);
    EXPECT_TRUE(settings->catalog(AppLocale::ZhHant).has_value());
    EXPECT_EQ(settings->currentLocale(), AppLocale::En);

    test::waitFor(settings->loadAllTextCatalogs());
    EXPECT_TRUE(settings->catalog(AppLocale::Ar).has_value());
}

TEST_F(LocaleSettingsTest, theSystemLanguageIsFollowedOnlyWhileFollowingIsOn) {
    const auto settings = makeSettings();
    systemLocales = {u"xx"_s, u"fr-FR"_s};
    test::waitFor(settings->followSystemLanguage());
    EXPECT_EQ(settings->currentLocale(), AppLocale::Fr);
    EXPECT_TRUE(settings->followsSystemLocale());

    systemLocales = {u"de-AT"_s};
    // The locale has already changed when this returns; nothing needs to be awaited for that.
    settings->applySystemLocaleChange();
    EXPECT_EQ(settings->currentLocale(), AppLocale::De);
    EXPECT_TRUE(settings->followsSystemLocale());

    // An explicit choice ends following, so the later change to fr is ignored and Russian stays.
    test::waitFor(settings->selectLocale(AppLocale::Ru));
    EXPECT_FALSE(settings->followsSystemLocale());
    systemLocales = {u"fr"_s};
    settings->applySystemLocaleChange();
    EXPECT_EQ(settings->currentLocale(), AppLocale::Ru);
}

TEST_F(LocaleSettingsTest, aLocaleChangeEventOfTheApplicationMakesAFollowingRegistryResolveAgain) {
    const auto settings = makeSettings();
    SystemLocaleWatcher watcher;
    // A filter on the application object sees the events sent to other objects too, which is how
    // an event for window reaches the watcher.
    QCoreApplication::instance()->installEventFilter(&watcher);
    QObject::connect(&watcher, &SystemLocaleWatcher::systemLocalesChanged, settings.get(),
                     &LocaleSettings::applySystemLocaleChange);
    test::waitFor(settings->followSystemLanguage());
    EXPECT_EQ(settings->currentLocale(), AppLocale::De);

    systemLocales = {u"ru-RU"_s};
    QObject window;
    QEvent first(QEvent::LocaleChange);
    QEvent second(QEvent::LocaleChange);
    QCoreApplication::sendEvent(&window, &first);
    QCoreApplication::sendEvent(&window, &second);
    // Nothing is resolved inside sendEvent; the change follows when the event loop runs, and the
    // two events together lead to one load of Russian.
    EXPECT_EQ(settings->currentLocale(), AppLocale::De);
    QCoreApplication::processEvents();
    EXPECT_EQ(settings->currentLocale(), AppLocale::Ru);
    EXPECT_EQ(std::count(fakes.loads.begin(), fakes.loads.end(), AppLocale::Ru), 1);
    QCoreApplication::instance()->removeEventFilter(&watcher);
}

} // namespace
