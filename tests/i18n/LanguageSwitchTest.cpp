/*
 * Checks the language the program shows, first when it is switched at run time and then at
 * start-up. The switch test works on the registry of this process and so has to return to English
 * at its end. The start-up cases each run a child process with chosen language variables, read the
 * "text." lines it prints and compare them with the expected texts.
 */
#include "core/platform/DeviceType.h"
#include "i18n/CurrentTexts.h"
#include "i18n/DeviceTypeNames.h"
#include "i18n/GenericPluralRules.h"
#include "i18n/LocaleSettings.h"
#include "support/WaitFor.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace {

using namespace Qt::StringLiterals;

// The program's own registry: a switch shows the new language at the next read, while what was read before
// keeps its texts.
TEST(LanguageSwitch, showsTheChosenLanguagesTextsFromTheNextReadOn) {
    LocaleSettings& settings = localeSettings();
    QSignalSpy catalogChanged(&settings, &LocaleSettings::catalogChanged);
    EXPECT_EQ(currentTexts().server().restart().toStdString(), "Restart Server");

    test::waitFor(settings.selectLocale(AppLocale::De));
    EXPECT_EQ(currentLocale(), AppLocale::De);
    EXPECT_EQ(catalogChanged.count(), 1);
    // Kept across the next switch to show that a catalog already read does not change under its
    // holder.
    const TextCatalog german = currentTexts();
    EXPECT_EQ(german.locale(), AppLocale::De);
    EXPECT_EQ(german.server().restart().toStdString(), "Server neu starten");
    EXPECT_EQ(deviceTypeDisplayName(DeviceType::ThisDevice).toStdString(), "Dieses Gerät");
    EXPECT_EQ(german.preview().close().toStdString(), "Bildvorschau schließen");

    test::waitFor(settings.selectLocale(AppLocale::Ru));
    EXPECT_EQ(catalogChanged.count(), 2);
    // Written as escapes because these Cyrillic letters look just like the Latin "OK".
    EXPECT_EQ(currentTexts().common().ok().toStdString(), "\u041E\u041A");
    // Russian picks the form by the last digits: 22 ends in 2 and is not 12, so it takes the "few"
    // form. A rule that knows only one and other would miss it.
    EXPECT_EQ(currentTexts().slideshow().intervalSeconds(22).toStdString(), "22 секунды");
    EXPECT_EQ(german.server().restart().toStdString(), "Server neu starten");

    test::waitFor(settings.selectLocaleByTag(u"zh-Hant"_s));
    EXPECT_EQ(currentLocale(), AppLocale::ZhHant);
    EXPECT_EQ(currentTexts().app().languageName().toStdString(), "繁體中文");
    EXPECT_EQ(currentTexts().server().restart().toStdString(), "重新啟動伺服器");

    // Puts English back for later tests in this process. It is the fourth switch, after German,
    // Russian and Chinese, and each one signals once.
    test::waitFor(settings.selectLocale(AppLocale::En));
    EXPECT_EQ(catalogChanged.count(), 4);
    EXPECT_EQ(currentTexts().server().restart().toStdString(), "Restart Server");
    EXPECT_EQ(deviceTypeDisplayName(DeviceType::ThisDevice).toStdString(), "This Device");
}

// What a child process started with the given language variables shows after the start-up's language steps:
// with no language stored, the start follows the system language, then gives the catalogs their plural rules.
std::map<std::string, std::string> textsOfAStartWith(const std::map<QString, QString>& variables) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variables of the machine running the tests are removed first, or they could decide the
    // language instead of the case.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        environment.remove(QString::fromLatin1(name));
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(VISTRELA_CHILD_PROCESS), {u"start-texts"_s});
    std::map<std::string, std::string> texts;
    // A child that did not start or finish within a minute gives an empty map, which fails the
    // comparison in the test.
    if (!child.waitForFinished(60000))
        return texts;
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split(u'\n')) {
        // Splits at the first equals sign, so a value may contain more of them. In
        // "text.locale=de" it is at 11, so the key is the 6 characters from 5, "locale", and the
        // value starts at 12. Lines without the prefix are skipped.
        const qsizetype equals = line.indexOf(u'=');
        if (line.startsWith(u"text."_s) && equals > 0)
            texts[line.mid(5, equals - 5).toStdString()] = line.mid(equals + 1).toStdString();
    }
    return texts;
}

struct StartCase {
    const char* name;
    std::map<QString, QString> variables;
    // The keys are those the child prints, without "text.".
    std::map<std::string, std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const StartCase& start, std::ostream* out) {
    *out << start.name;
}

class StartWithLanguage : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartWithLanguage, showsTheSystemsLanguage) {
    // Compares whole maps, so a missing or additional text fails as well as a wrong one.
    EXPECT_EQ(textsOfAStartWith(GetParam().variables), GetParam().expected);
}

// LANGUAGE is a list in order of preference: in "xx:pl" the unsupported first entry is passed over
// for Polish. C.UTF-8 names no language, so the last case ends in English. The case names become
// part of the test names and must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(Environment, StartWithLanguage,
                         ::testing::Values(StartCase{"german",
                                                     {{u"LANGUAGE"_s, u"de"_s}, {u"LANG"_s, u"C.UTF-8"_s}},
                                                     {{"locale", "de"},
                                                      {"restart", "Server neu starten"},
                                                      {"nearby", "Geräte in der Nähe"},
                                                      {"intervalSeconds", "2 Sekunden"}}},
                                           StartCase{"unsupportedThenPolish",
                                                     {{u"LANGUAGE"_s, u"xx:pl"_s}, {u"LANG"_s, u"C.UTF-8"_s}},
                                                     {{"locale", "pl"},
                                                      {"restart", "Uruchom ponownie serwer"},
                                                      {"nearby", "Urządzenia w pobliżu"},
                                                      {"intervalSeconds", "2 sekundy"}}},
                                           StartCase{"noLanguage",
                                                     {{u"LANG"_s, u"C.UTF-8"_s}},
                                                     {{"locale", "en"},
                                                      {"restart", "Restart Server"},
                                                      {"nearby", "Nearby devices"},
                                                      {"intervalSeconds", "2 seconds"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
