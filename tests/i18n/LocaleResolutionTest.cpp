/*
 * Checks how language tags and lists of system languages resolve to the program's own locales.
 * Single tags go through parseLocaleTag, which answers English when nothing fits, and
 * matchLocaleTag, which answers with an empty optional instead; ordered lists go through
 * resolveSystemLocales, which also weighs the region of a Chinese entry. The last suite starts a
 * child process for each case, so that Qt reads the language variables afresh and the environment
 * of the test process stays as it is.
 */
#include "core/locale/LocaleResolution.h"
#include "i18n/ToolkitLocale.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string tagOf(AppLocale locale) {
    return localeTag(locale).toStdString();
}

// GoogleTest accepts only letters, digits and underscores in the name of a parameterised case, and
// no empty name. Different tags can end up alike, as zh-Hant-TW and zh_Hant_TW do, so the caller
// puts the index of the case in front.
std::string safeName(std::string text) {
    for (char& c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return text.empty() ? "empty" : text;
}

TEST(AppLocaleList, hasTheTwentyTwoTagsInOrder) {
    std::vector<std::string> tags;
    for (const AppLocale locale : allAppLocales)
        tags.push_back(tagOf(locale));
    // The order counts as well as the content: the toolkit test below expects German at 3 and the
    // two Chinese entries at 20 and 21.
    EXPECT_EQ(tags, (std::vector<std::string>{"en", "ar", "cs", "de", "el",      "es",     "fi", "fr",
                                              "id", "it", "ja", "ko", "nl",      "pl",     "pt", "ro",
                                              "ru", "sv", "tr", "uk", "zh-Hans", "zh-Hant"}));
    EXPECT_EQ(appLocaleText(AppLocale::ZhHans), QStringLiteral("AppLocale.zhHans"));
    EXPECT_EQ(appLocaleText(AppLocale::En), QStringLiteral("AppLocale.en"));
    EXPECT_EQ(languageCode(AppLocale::ZhHant), QStringLiteral("zh"));
    EXPECT_EQ(scriptCode(AppLocale::ZhHant), QStringLiteral("Hant"));
    EXPECT_EQ(scriptCode(AppLocale::De), std::nullopt);
}

TEST(AppLocaleList, everyTagParsesAndMatchesBackToItsLocale) {
    for (const AppLocale locale : allAppLocales) {
        // parseLocaleTag also answers En for a tag it cannot place, so for En this check alone
        // would not show a real match; the matchLocaleTag check does.
        EXPECT_EQ(parseLocaleTag(localeTag(locale)), locale) << tagOf(locale);
        EXPECT_EQ(appLocaleFromTag(localeTag(locale)), locale) << tagOf(locale);
        EXPECT_EQ(matchLocaleTag(localeTag(locale)), locale) << tagOf(locale);
    }
}

TEST(AppLocaleList, exactTagLookupAcceptsOnlyTheProgramsOwnTags) {
    // Near misses: a missing script, an added region, other letter case or an underscore.
    // matchLocaleTag takes some of these, such as zh-TW, but the exact lookup refuses them all.
    for (const char* tag : {"zh", "zh-TW", "de-AT", "DE", "", "en-US", "zh-hans", "zh_Hans"})
        EXPECT_EQ(appLocaleFromTag(QString::fromLatin1(tag)), std::nullopt) << tag;
}

TEST(AppLocaleList, toolkitLocalesCarryLanguageAndScript) {
    const QList<QLocale> locales = supportedToolkitLocales();
    ASSERT_EQ(locales.size(), appLocaleCount);
    EXPECT_EQ(locales.at(3).language(), QLocale::German);
    EXPECT_EQ(locales.at(20).language(), QLocale::Chinese);
    EXPECT_EQ(locales.at(20).script(), QLocale::SimplifiedHanScript);
    EXPECT_EQ(locales.at(21).script(), QLocale::TraditionalHanScript);
}

struct TagCase {
    const char* tag;
    const char* expected; // the tag of the resolved locale
    bool matches;         // whether matchLocaleTag finds a locale (rather than falling back)
};

class TagResolution : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagResolution, resolvesByScore) {
    const TagCase& c = GetParam();
    const QString tag = QString::fromLatin1(c.tag);
    EXPECT_EQ(tagOf(parseLocaleTag(tag)), c.expected);
    const std::optional<AppLocale> matched = matchLocaleTag(tag);
    // Tells a real match from the fallback: en and xx both parse to en, but only en is matched.
    EXPECT_EQ(matched.has_value(), c.matches);
    if (matched) {
        EXPECT_EQ(tagOf(*matched), c.expected);
    }
}

// A region does not stop a match (de-AT gives de), nor does it choose a Chinese script: zh-TW
// gives zh-Hans, and in these cases only a script written Hant leads to zh-Hant. Letter case
// counts, so DE matches nothing and zh-hant ends at zh-Hans. A tag with a codeset, brackets or a
// trailing hyphen is refused whole, even though de is in it.
INSTANTIATE_TEST_SUITE_P(
    Tags, TagResolution,
    ::testing::Values(TagCase{"de", "de", true}, TagCase{"de-AT", "de", true}, TagCase{"pt-BR", "pt", true},
                      TagCase{"zh-Hans", "zh-Hans", true}, TagCase{"zh-Hant", "zh-Hant", true},
                      TagCase{"zh-Hant-TW", "zh-Hant", true}, TagCase{"zh_Hant_TW", "zh-Hant", true},
                      TagCase{"zh", "zh-Hans", true}, TagCase{"zh-TW", "zh-Hans", true},
                      TagCase{"zh-hant", "zh-Hans", true}, TagCase{"es-419", "es", true},
                      TagCase{"en", "en", true}, TagCase{"en-GB", "en", true}, TagCase{"xx", "en", false},
                      TagCase{"sr", "en", false}, TagCase{"und", "en", false}, TagCase{"DE", "en", false},
                      TagCase{"", "en", false}, TagCase{"C", "en", false},
                      TagCase{"de_DE.UTF-8", "en", false}, TagCase{"de-de", "en", false},
                      TagCase{"[de]", "en", false}, TagCase{"de-", "en", false}),
    [](const auto& info) { return std::to_string(info.index) + "_" + safeName(info.param.tag); });

TEST(ResolveLocale, scoresAsDocumented) {
    EXPECT_EQ(resolveLocale(QStringLiteral("de"), std::nullopt, std::nullopt), AppLocale::De);
    EXPECT_EQ(resolveLocale(QStringLiteral("zh"), QStringLiteral("Hant"), QStringLiteral("TW")),
              AppLocale::ZhHant);
    EXPECT_EQ(resolveLocale(QStringLiteral("zh"), std::nullopt, QStringLiteral("TW")), AppLocale::ZhHans);
    EXPECT_EQ(resolveLocale(QStringLiteral("und"), std::nullopt, std::nullopt), AppLocale::En);
}

struct SystemCase {
    const char* name;
    QStringList systemLocales;
    const char* expected;
};

class SystemResolution : public ::testing::TestWithParam<SystemCase> {};

TEST_P(SystemResolution, takesTheFirstSupportedLanguageUnlessEnglishComesFirst) {
    EXPECT_EQ(tagOf(resolveSystemLocales(GetParam().systemLocales)), GetParam().expected);
}

// Entries that fit no locale are passed over, so C before de-DE gives de, while English counts as
// a find and ends the search: en-GB before de gives en. Here, unlike for a single tag, a Chinese
// entry without a script takes it from its region: zh_HK gives zh-Hant and zh-SG gives zh-Hans. A
// written script wins over the region, so zh-Hans-TW stays zh-Hans.
INSTANTIATE_TEST_SUITE_P(
    SystemLists, SystemResolution,
    ::testing::Values(SystemCase{"unsupportedThenFrench", {"xx", "fr-FR"}, "fr"},
                      SystemCase{"britishEnglishFirst", {"en-GB", "de"}, "en"}, SystemCase{"empty", {}, "en"},
                      SystemCase{"cLocaleThenGerman", {"C", "de-DE"}, "de"},
                      SystemCase{"frenchThenGerman", {"fr", "de"}, "fr"},
                      SystemCase{"taiwanWithoutScript", {"zh-TW", "zh-Hant-TW"}, "zh-Hant"},
                      SystemCase{"hongKongWithoutScript", {"zh_HK"}, "zh-Hant"},
                      SystemCase{"macauWithoutScript", {"zh-MO"}, "zh-Hant"},
                      SystemCase{"mainlandChina", {"zh-CN", "zh-Hans-CN"}, "zh-Hans"},
                      SystemCase{"singapore", {"zh-SG"}, "zh-Hans"},
                      SystemCase{"bareChinese", {"zh"}, "zh-Hans"},
                      SystemCase{"taiwanWithSimplifiedScript", {"zh-Hans-TW"}, "zh-Hans"},
                      SystemCase{"brazil", {"pt-BR", "pt-Latn-BR", "pt"}, "pt"},
                      SystemCase{"serbianOnly", {"sr-RS", "sr-Cyrl-RS", "sr"}, "en"},
                      SystemCase{"serbianThenGerman", {"sr", "de"}, "de"}, SystemCase{"onlyC", {"C"}, "en"}),
    [](const auto& info) { return std::string(info.param.name); });

// The system's languages as Qt reads them from the environment, in a child process started with the given
// variables; the child prints the locale they resolve to.
std::string resolveInChild(const QProcessEnvironment& variables) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL and LC_MESSAGES outrank LANG, so a value inherited from the machine running the test
    // would decide the result instead of the case.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        environment.remove(QString::fromLatin1(name));
    for (const QString& name : variables.keys())
        environment.insert(name, variables.value(name));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(VISTRELA_CHILD_PROCESS), {QStringLiteral("system-locale")});
    // The returned words match no tag, so the expectation fails and shows the reason. A child that
    // is still running is killed when the QProcess goes out of scope.
    if (!child.waitForFinished(60000))
        return "timed out";
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    const qsizetype start = output.indexOf(QStringLiteral("resolved="));
    if (start < 0)
        return "no answer";
    // 9 is the length of the marker: from resolved=zh-Hant and a line break, zh-Hant remains, and
    // other output around that line is ignored.
    return output.mid(start + 9).section(QLatin1Char('\n'), 0, 0).trimmed().toStdString();
}

struct EnvironmentCase {
    const char* name;
    const char* language; // LANGUAGE, "" for unset
    const char* lang;     // LANG
    const char* expected;
};

class SystemLocaleFromEnvironment : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(SystemLocaleFromEnvironment, resolvesTheLanguagesQtReads) {
    const EnvironmentCase& c = GetParam();
    QProcessEnvironment variables;
    if (*c.language != '\0')
        variables.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(c.language));
    variables.insert(QStringLiteral("LANG"), QString::fromLatin1(c.lang));
    EXPECT_EQ(resolveInChild(variables), c.expected);
}

// LANGUAGE is a colon-separated list that goes before LANG: fr:de with a German LANG gives fr. The
// value de_DE.UTF-8 resolves here although it is refused as a bare tag above, because Qt turns it
// into language tags first.
INSTANTIATE_TEST_SUITE_P(
    Variables, SystemLocaleFromEnvironment,
    ::testing::Values(EnvironmentCase{"languageFrenchGerman", "fr:de", "de_DE.UTF-8", "fr"},
                      EnvironmentCase{"languageUnknownThenFrench", "xx:fr_FR", "en_US.UTF-8", "fr"},
                      EnvironmentCase{"langTaiwan", "", "zh_TW.UTF-8", "zh-Hant"},
                      EnvironmentCase{"langHongKong", "", "zh_HK.UTF-8", "zh-Hant"},
                      EnvironmentCase{"langChina", "", "zh_CN.UTF-8", "zh-Hans"},
                      EnvironmentCase{"langBrazil", "", "pt_BR.UTF-8", "pt"},
                      EnvironmentCase{"langSerbian", "", "sr_RS.UTF-8", "en"},
                      EnvironmentCase{"langGerman", "", "de_DE.UTF-8", "de"},
                      EnvironmentCase{"langC", "", "C.UTF-8", "en"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
