/*
 * Checks the translated text catalogs, both by rules that hold for each language and by exact
 * wordings for chosen ones. The parameterized suite runs once per language other than the base
 * one, while the plain tests walk tables of expected strings. Both kinds first fill the shared
 * registry behind localeSettings() through loadTheProgramsCatalogs(), and catalogOf() then reads
 * from it, so no catalog may be asked for before that load. The tables pair a key, used for
 * messages or lookup, with a captureless function that calls the matching accessor. A new language
 * needs at least a row in nativeNames, because the lookup there throws when the row is absent.
 */
#include "GoldenText.h"
#include "core/platform/DeviceType.h"
#include "i18n/CurrentTexts.h"
#include "i18n/DeviceTypeNames.h"
#include "i18n/GenericPluralRules.h"
#include "i18n/LocaleSettings.h"
#include "support/WaitFor.h"

#include <QFont>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

std::string tagOf(AppLocale locale) {
    return localeTag(locale).toStdString();
}

// The parameter of the tests below, printed by its tag in the test list and in failure messages.
struct Language {
    AppLocale locale;
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the same namespace
// as Language; elsewhere gtest would fall back to printing the raw bytes of the struct.
void PrintTo(const Language& language, std::ostream* out) {
    *out << tagOf(language.locale);
}

// gtest calls this while it registers the tests, before SetUpTestSuite has loaded anything, so it
// may use the fixed list of locales but no catalog.
std::vector<Language> translatedLanguages() {
    std::vector<Language> languages;
    for (const AppLocale locale : allAppLocales) {
        // The base language gets no run of its own: the suite measures a translation against the
        // English texts, and nativeNames has no row for English.
        if (locale != baseAppLocale)
            languages.push_back({locale});
    }
    return languages;
}

// "zhHans" rather than "zh-Hans": gtest names take letters and digits only.
std::string testNameOf(AppLocale locale) {
    // Keeps what follows the first dot, so a text of the form "prefix.zhHans" gives "zhHans". A
    // text without a dot would give an empty name, which gtest rejects.
    return appLocaleText(locale).section(u'.', 1).toStdString();
}

// The program's registry as start-up leaves it (the generic plural rule where it applies), with every
// language loaded, as the language picker loads them.
void loadTheProgramsCatalogs() {
    // The plural rules go in before the catalogs are loaded, in the order the tests rely on for
    // counted texts. Callers read catalogs right after this function returns, so both tasks must
    // have finished by then.
    test::waitFor(installGenericPluralRules(localeSettings()));
    test::waitFor(loadAllTextCatalogs());
}

TextCatalog catalogOf(AppLocale locale) {
    // An absent catalog becomes an exception that names the language, which gtest reports as a
    // failure of the running test. An ASSERT macro cannot do this here, because it needs a
    // function that returns void.
    const std::optional<TextCatalog> catalog = localeSettings().catalog(locale);
    if (!catalog)
        throw std::runtime_error("the catalog of " + tagOf(locale) + " is not loaded");
    return *catalog;
}

// Where a text reads exactly as in English. By rule in every language: the product name, the two title
// patterns ("N #2", "N + 3") and the technical word "IP". Beyond that only where the language's own word is
// spelt like the English one ("OK", "Album", "Port", "Menu", "Zoom", German "Show", French
// "Photos" and "Transition", Dutch "is offline"); a key listed here may still get a wording of its own.
const std::set<std::string> englishInEveryLanguage{"app.name", "recent.titleNumbered", "recent.titleWithMore",
                                                   "log.ip"};
// A key listed for a language is skipped by givesEveryKeyItsOwnText for that language alone, so
// each entry gives up a check. Arabic, Greek, Korean, Russian, Ukrainian and both Chinese variants
// have no row, which leaves them only the four keys shared by all. Spanish lacks "common.ok"
// because its text is "Aceptar", as tellingRows pins.
const std::map<AppLocale, std::set<std::string>> englishWords{
    {AppLocale::Cs, {"common.ok", "gallery.album", "network.port", "slideshow.interval"}},
    {AppLocale::De,
     {"common.ok", "home.showTab", "gallery.album", "gallery.sortByName", "about.version", "network.port",
      "settings.palette"}},
    {AppLocale::Es, {"common.error", "slideshow.transitionZoom"}},
    {AppLocale::Fi, {"common.ok"}},
    {AppLocale::Fr,
     {"common.ok", "home.menu", "gallery.album", "gallery.albums", "gallery.photoCount", "gallery.photos",
      "gallery.sortByDate", "gallery.sortByPhotos", "recent.photoCount", "network.port",
      "settings.applicationSection", "settings.palette", "slideshow.pause", "slideshow.transition",
      "slideshow.transitionZoom"}},
    {AppLocale::Id, {"common.ok", "home.menu", "gallery.album", "network.port", "slideshow.interval"}},
    {AppLocale::It, {"common.ok", "home.menu", "gallery.album", "slideshow.transitionZoom"}},
    {AppLocale::Ja, {"common.ok", "log.os"}},
    {AppLocale::Nl,
     {"common.ok", "home.menu", "home.recentTab", "gallery.album", "gallery.albums", "show.deviceOffline",
      "slideshow.interval"}},
    {AppLocale::Pl, {"common.ok", "home.menu", "gallery.album", "network.port"}},
    {AppLocale::Pt, {"common.ok", "home.menu", "slideshow.transitionZoom"}},
    {AppLocale::Ro,
     {"common.ok", "gallery.album", "network.port", "slideshow.interval", "slideshow.transitionZoom"}},
    {AppLocale::Sv, {"common.ok", "gallery.album", "about.version", "network.port"}},
    {AppLocale::Tr, {"network.port"}},
};

// The shared set is asked first, then the language's own row. "log.ip" is accepted for any locale,
// while "network.port" is accepted for Turkish but not for Spanish.
bool readsAsInEnglish(AppLocale locale, const std::string& key) {
    if (englishInEveryLanguage.contains(key))
        return true;
    // find() rather than at(), since a language without a row is normal and simply has no
    // exceptions. Russian is one: its "common.ok" looks like the English one but is spelt with the
    // Cyrillic letters U+041E and U+041A, so it compares as different.
    const auto words = englishWords.find(locale);
    return words != englishWords.end() && words->second.contains(key);
}

// Each language's name in its own language.
const std::map<AppLocale, QString> nativeNames{
    {AppLocale::Ar, u"العربية"_s},      {AppLocale::Cs, u"čeština"_s},
    {AppLocale::De, u"Deutsch"_s},      {AppLocale::El, u"Ελληνικά"_s},
    {AppLocale::Es, u"Español"_s},      {AppLocale::Fi, u"Suomi"_s},
    {AppLocale::Fr, u"Français"_s},     {AppLocale::Id, u"Bahasa Indonesia"_s},
    {AppLocale::It, u"Italiano"_s},     {AppLocale::Ja, u"日本語"_s},
    {AppLocale::Ko, u"한국어"_s},       {AppLocale::Nl, u"Nederlands"_s},
    {AppLocale::Pl, u"Polski"_s},       {AppLocale::Pt, u"Português"_s},
    {AppLocale::Ro, u"Română"_s},       {AppLocale::Ru, u"Русский"_s},
    {AppLocale::Sv, u"Svenska"_s},      {AppLocale::Tr, u"Türkçe"_s},
    {AppLocale::Uk, u"Українська"_s},   {AppLocale::ZhHans, u"简体中文"_s},
    {AppLocale::ZhHant, u"繁體中文"_s},
};

using NameText = QString (*)(const TextCatalog&, const QString&);

// One accessor that takes a device name, with what the tests need to know about it. An accessor
// missing from deviceNameKeys is not covered by the insertion and isolate tests.
struct NameKey {
    const char* key;
    // A plain function pointer, so the lambdas in the table must not capture anything. Further
    // arguments are fixed inside the lambda, like the code 7 of "pairing.errorCode".
    NameText read;
    bool nameFirst; // the text opens with the name in every language
};

// The texts that carry a device's name.
const std::vector<NameKey> deviceNameKeys{
    {"pairing.busy", [](const TextCatalog& t, const QString& n) { return t.pairing().busy(n); }, true},
    {"pairing.declined", [](const TextCatalog& t, const QString& n) { return t.pairing().declined(n); },
     true},
    {"pairing.errorCode", [](const TextCatalog& t, const QString& n) { return t.pairing().errorCode(n, 7); },
     true},
    {"pairing.invalidResponse",
     [](const TextCatalog& t, const QString& n) { return t.pairing().invalidResponse(n); }, true},
    {"pairing.failed", [](const TextCatalog& t, const QString& n) { return t.pairing().failed(n); }, false},
    {"pairing.pairedWith", [](const TextCatalog& t, const QString& n) { return t.pairing().pairedWith(n); },
     false},
    {"pairing.question", [](const TextCatalog& t, const QString& n) { return t.pairing().question(n); },
     false},
    {"pairing.sent", [](const TextCatalog& t, const QString& n) { return t.pairing().sent(n); }, false},
    {"pairing.waiting", [](const TextCatalog& t, const QString& n) { return t.pairing().waiting(n); }, false},
    {"show.targetBusy", [](const TextCatalog& t, const QString& n) { return t.show().targetBusy(n); }, true},
    {"show.targetNoPermission",
     [](const TextCatalog& t, const QString& n) { return t.show().targetNoPermission(n); }, true},
    {"show.targetNotPaired",
     [](const TextCatalog& t, const QString& n) { return t.show().targetNotPaired(n); }, true},
    {"show.startFailed", [](const TextCatalog& t, const QString& n) { return t.show().startFailed(n); },
     false},
    {"show.deviceOffline", [](const TextCatalog& t, const QString& n) { return t.show().deviceOffline(n); },
     false},
    {"devices.deleteQuestion",
     [](const TextCatalog& t, const QString& n) { return t.devices().deleteQuestion(n); }, false},
    {"slideshow.endUnconfirmed",
     [](const TextCatalog& t, const QString& n) { return t.slideshow().endUnconfirmed(n); }, false},
};

// Holds no state of its own: each test asks the shared registry for the catalog of its parameter.
class TranslatedCatalog : public ::testing::TestWithParam<Language> {
protected:
    // Runs once before the first test of the instantiated suite, not once per language, so one
    // load serves all the parameters.
    static void SetUpTestSuite() { loadTheProgramsCatalogs(); }

    AppLocale locale() const { return GetParam().locale; }
    TextCatalog texts() const { return catalogOf(GetParam().locale); }
};

// Screen readers too: the image preview's close button is named in the language (its tooltip already was).
TEST_P(TranslatedCatalog, givesEveryKeyItsOwnText) {
    // Two checks guard the comparison below: the catalog must be the one of this language, and the
    // list must cover the full number of keys.
    const TextCatalog t = texts();
    // Stops here if the registry hands back another language's catalog, because the loop would
    // then judge the wrong texts.
    ASSERT_EQ(t.locale(), locale());
    const std::vector<GoldenText> golden = goldenTexts(t);
    // A key added to the catalog but not to goldenTexts() would otherwise go unchecked without
    // anyone noticing. The cast avoids comparing a signed with an unsigned number.
    ASSERT_EQ(static_cast<int>(golden.size()), textKeyCount);
    for (const GoldenText& text : golden) {
        // Listed keys are passed over, not required to equal the English text, so a translator can
        // reword one without touching the table.
        if (!readsAsInEnglish(locale(), text.key)) {
            // Both sides become std::string, here and in the other tests, so that a failure prints
            // readable UTF-8 instead of the inner data of a QString.
            EXPECT_NE(text.actual.toStdString(), text.english.toStdString())
                << text.key << " reads as in English";
        }
    }
}

TEST_P(TranslatedCatalog, namesItselfInItsOwnLanguageAndTheProductInLatinLetters) {
    // The name is kept in two places, the catalog's own text and the registry's answer, and both
    // have to agree with the table. at() throws for a language without a row, which fails the test
    // instead of skipping it.
    EXPECT_EQ(texts().app().languageName().toStdString(), nativeNames.at(locale()).toStdString());
    EXPECT_EQ(localeSettings().localeNativeName(locale()).toStdString(),
              nativeNames.at(locale()).toStdString());
    // The product name is the same literal in each language; "app.name" is therefore among the
    // keys exempt from the comparison with English.
    EXPECT_EQ(texts().app().name().toStdString(), "Vistrela");
}

TEST_P(TranslatedCatalog, linksMorePhotosWithItsOwnCountText) {
    const TextCatalog t = texts();
    // The link has to be the count text followed by a space and the sign U+226B, so it follows the
    // plural form of the count text and cannot drift from it in wording.
    EXPECT_EQ(t.show().moreLink(3).toStdString(), (t.show().moreCount(3) + u" \u226B"_s).toStdString());
    // The number has to appear as the ASCII digit 3, in Arabic too; a form that spells the number
    // out or uses other digits fails here.
    EXPECT_TRUE(t.show().moreCount(3).contains(u'3')) << t.show().moreCount(3).toStdString();
}

TEST_P(TranslatedCatalog, spellsThePlatformsAsEveryOtherLanguageDoes) {
    const TextCatalog t = texts();
    // The list is read by position: entries 0 to 4 are platform names, 5 is the unknown type and 6
    // is this device.
    const QStringList names = t.devices().typeNames();
    const QStringList english = catalogOf(AppLocale::En).devices().typeNames();
    // An ASSERT, because the at(5) and at(6) calls below need an index inside the list.
    ASSERT_EQ(names.size(), deviceTypeCount);
    EXPECT_EQ(names.mid(0, 5).join(u'|').toStdString(), "Android|iOS|Mac|Windows|Linux");
    EXPECT_EQ(names.at(6).toStdString(), t.devices().thisDevice().toStdString());
    // The last two entries are ordinary words, not platform names, so they must be translated. An
    // entry left in English would still pass the checks on size and on the first five names.
    EXPECT_NE(names.at(5).toStdString(), english.at(5).toStdString());
    EXPECT_NE(names.at(6).toStdString(), english.at(6).toStdString());
    // The lookup by enum value has to give the same words as the list by position; the three calls
    // cover a platform, the unknown type and this device.
    EXPECT_EQ(deviceTypeDisplayName(t, DeviceType::Mac).toStdString(), "Mac");
    EXPECT_EQ(deviceTypeDisplayName(t, DeviceType::Unknown).toStdString(), names.at(5).toStdString());
    EXPECT_EQ(deviceTypeDisplayName(t, DeviceType::ThisDevice).toStdString(),
              t.devices().thisDevice().toStdString());
}

TEST_P(TranslatedCatalog, quotesAndNamesItsOwnTexts) {
    const TextCatalog t = texts();
    // The hint tells the user to press a button, so it must carry the button's label letter for
    // letter. The German hint quotes „Server neu starten“, exactly the text of server.restart;
    // rewording one of the two alone fails here.
    EXPECT_TRUE(t.server().errorHint().contains(t.server().restart()))
        << t.server().errorHint().toStdString();
    // The tab's label must stand inside this text unchanged, so an inflected form of it does not
    // count.
    EXPECT_TRUE(t.recent().openInShow().contains(t.home().showTab()))
        << t.recent().openInShow().toStdString();
    if (locale() != AppLocale::Ar) { // speaks of the recent items rather than of the tab
        EXPECT_TRUE(t.recent().clearUnpinnedText().contains(t.home().recentTab()))
            << t.recent().clearUnpinnedText().toStdString();
    }
}

// A name goes in exactly as given: no trimming, no added quotation marks, and nothing inside it read as a
// marker, whether Qt's "%2" or the catalog's own "{count}".
TEST_P(TranslatedCatalog, insertsADeviceNameUnchangedInEveryTextThatCarriesIt) {
    const TextCatalog t = texts();
    const QString slot = u"\uE000"_s; // a private-use character no text contains
    // Each name aims at one kind of damage: an outer space that trimming would drop, quotation
    // marks and an apostrophe, a Qt marker, a catalog marker, and reversed guillemets with spaces
    // around them.
    const QStringList names{u"Living room "_s, u"Tom\u2019s \"big\" TV"_s, u"Dev%2"_s, u"{count}"_s,
                            u" \u00BBA\u00AB "_s};
    for (const NameKey& key : deviceNameKeys) {
        const QString pattern = key.read(t, slot);
        // Exactly one occurrence: with none the name would be lost, and with two the user would
        // read it twice. The ASSERT ends the test for this language, since the replacement below
        // has no meaning without that single place.
        ASSERT_EQ(pattern.count(slot), 1) << key.key;
        if (key.nameFirst) {
            // The isolate that opens a name in a right-to-left text belongs to the name.
            EXPECT_TRUE(pattern.startsWith(slot) || pattern.startsWith(u"\u2068"_s + slot)) << key.key;
        }
        // If a pattern read "[slot] (#7)", the name "Dev%2" would have to give "Dev%2 (#7)"; a
        // second substitution that ran over the inserted name would turn it into "Dev7 (#7)".
        // Isolates around the slot are part of the pattern, so Arabic passes through the same
        // comparison.
        for (const QString& name : names) {
            QString expected = pattern;
            expected.replace(slot, name);
            EXPECT_EQ(key.read(t, name).toStdString(), expected.toStdString())
                << key.key << " with \"" << name.toStdString() << '"';
        }
    }
    // The table reads this key with code 7 only. A second code shows that the number passed in is
    // the one printed, and that it closes the text in each language.
    EXPECT_TRUE(t.pairing().errorCode(u"Dev%2"_s, 41).endsWith(u"#41)"_s));
}

// Arabic, the one right-to-left language, sets every device or album name apart from its text with isolates;
// every other language inserts it bare.
TEST_P(TranslatedCatalog, setsNamesApartWithIsolatesOnlyInARightToLeftLanguage) {
    // Collects the device texts and three texts that take an album name, then checks the
    // characters around the name in each of them.
    const TextCatalog t = texts();
    const bool rightToLeft = locale() == AppLocale::Ar;
    const QString slot = u"\uE000"_s;
    QStringList withName;
    for (const NameKey& key : deviceNameKeys)
        withName << key.read(t, slot);
    // These three are not in deviceNameKeys, so they are added by hand. The numbers 2 and 3 only
    // fill the second argument.
    withName << t.recent().deleteAlbumText(slot) << t.recent().titleNumbered(slot, 2)
             << t.recent().titleWithMore(slot, 3);
    for (const QString& text : withName) {
        // U+2068 opens an isolate that takes its direction from its own content and U+2069 closes
        // it. They must touch the name on both sides in Arabic, and that sequence must be absent
        // elsewhere.
        EXPECT_EQ(text.contains(u"\u2068\uE000\u2069"_s), rightToLeft) << text.toStdString();
        // The total catches what the check above lets through, such as a stray mark in another
        // language or an Arabic name wrapped twice, which would count 4 instead of 2.
        EXPECT_EQ(text.count(u'\u2068') + text.count(u'\u2069'), rightToLeft ? 2 : 0) << text.toStdString();
    }
}

// Two accessors and the languages in which their results must differ. In a language not in the set
// the results must be equal, so the set has to be exact in both directions.
struct SharedEnglishText {
    // Only printed when a comparison fails; the two functions below decide what is compared.
    const char* keys;
    QString (*first)(const TextCatalog&);
    QString (*second)(const TextCatalog&);
    std::set<AppLocale> wordedApart;
};

// Pairs of keys with one English text; only the languages named here word them apart.
const std::vector<SharedEnglishText> sharedEnglishTexts{
    {"welcome.next, common.next",
     [](const TextCatalog& t) { return t.welcome().next(); },
     [](const TextCatalog& t) { return t.common().next(); },
     {AppLocale::It, AppLocale::Pl, AppLocale::Ro, AppLocale::Tr, AppLocale::ZhHans, AppLocale::ZhHant}},
    {"settings.languageSystem, settings.themeSystem",
     [](const TextCatalog& t) { return t.settings().languageSystem(); },
     [](const TextCatalog& t) { return t.settings().themeSystem(); },
     {AppLocale::Ru}},
    {"gallery.sortByPhotos, gallery.photos",
     [](const TextCatalog& t) { return t.gallery().sortByPhotos(); },
     [](const TextCatalog& t) { return t.gallery().photos(); },
     {AppLocale::Ar, AppLocale::Ko, AppLocale::Ru, AppLocale::Uk, AppLocale::ZhHans, AppLocale::ZhHant}},
    {"settings.accentCustom, settings.customColor",
     [](const TextCatalog& t) { return t.settings().accentCustom(); },
     [](const TextCatalog& t) { return t.settings().customColor(); },
     {AppLocale::Ro, AppLocale::Ru}},
};

// Compares two truth values, so it fails both when a listed language uses one word for the two
// keys and when an unlisted language uses two. Russian has "Системный" for the language and
// "Системная" for the theme, so its result is true and it must be listed; German must give the
// same text twice.
TEST_P(TranslatedCatalog, wordsKeysThatShareAnEnglishTextApartOnlyWhereItsLanguageNeedsIt) {
    const TextCatalog t = texts();
    for (const SharedEnglishText& pair : sharedEnglishTexts)
        EXPECT_EQ(pair.first(t) != pair.second(t), pair.wordedApart.contains(locale())) << pair.keys;
}

// The last argument names each run after its locale, giving test names that end in "/zhHans".
// gtest requires these names to be unique and not empty.
INSTANTIATE_TEST_SUITE_P(Languages, TranslatedCatalog, ::testing::ValuesIn(translatedLanguages()),
                         [](const auto& info) { return testNameOf(info.param.locale); });

// One exact expectation. The function may join several results into one string or take only a part
// of a text, as the Arabic question mark row does with right(1), so `expected` is not always the
// whole text of the key.
struct TellingRow {
    AppLocale locale;
    const char* key;
    QString (*read)(const TextCatalog&);
    QString expected;
};

// Turns a list into one string, so a single comparison covers order, number and wording, and a
// failure shows all the entries side by side.
QString joined(const QStringList& texts) {
    return texts.join(u'|');
}

// Texts given word for word, including the counted forms a user sees under each language's plural rule.
const std::vector<TellingRow> tellingRows{
    {AppLocale::De, "devices.typeNames", [](const TextCatalog& t) { return joined(t.devices().typeNames()); },
     u"Android|iOS|Mac|Windows|Linux|Unbekannt|Dieses Gerät"_s},
    {AppLocale::Ru, "devices.typeNames", [](const TextCatalog& t) { return joined(t.devices().typeNames()); },
     u"Android|iOS|Mac|Windows|Linux|Неизвестно|Это устройство"_s},
    {AppLocale::ZhHans, "common.next", [](const TextCatalog& t) { return t.common().next(); }, u"下一张"_s},
    {AppLocale::ZhHans, "welcome.next", [](const TextCatalog& t) { return t.welcome().next(); }, u"下一步"_s},
    {AppLocale::Ru, "settings.themeSystem", [](const TextCatalog& t) { return t.settings().themeSystem(); },
     u"Системная"_s},
    {AppLocale::Ru, "settings.languageSystem",
     [](const TextCatalog& t) { return t.settings().languageSystem(); }, u"Системный"_s},
    {AppLocale::Ru, "gallery.photos", [](const TextCatalog& t) { return t.gallery().photos(); }, u"Фото"_s},
    {AppLocale::Ru, "gallery.sortByPhotos", [](const TextCatalog& t) { return t.gallery().sortByPhotos(); },
     u"По количеству фото"_s},
    {AppLocale::El, "common.ok", [](const TextCatalog& t) { return t.common().ok(); }, u"\u039F\u039A"_s},
    {AppLocale::Ru, "common.ok", [](const TextCatalog& t) { return t.common().ok(); }, u"\u041E\u041A"_s},
    {AppLocale::Uk, "common.ok", [](const TextCatalog& t) { return t.common().ok(); }, u"\u041E\u041A"_s},
    {AppLocale::Ru, "log.os", [](const TextCatalog& t) { return t.log().os(); }, u"\u041E\u0421"_s},
    {AppLocale::Uk, "log.os", [](const TextCatalog& t) { return t.log().os(); }, u"\u041E\u0421"_s},
    {AppLocale::Es, "common.ok", [](const TextCatalog& t) { return t.common().ok(); }, u"Aceptar"_s},
    {AppLocale::De, "server.restart", [](const TextCatalog& t) { return t.server().restart(); },
     u"Server neu starten"_s},
    {AppLocale::De, "server.errorHint", [](const TextCatalog& t) { return t.server().errorHint(); },
     u"Andere Geräte können keine Verbindung herstellen. Wählen Sie „Server neu starten“, um dies zu beheben."_s},
    {AppLocale::El, "slideshow.endQuestion", [](const TextCatalog& t) { return t.slideshow().endQuestion(); },
     u"Τερματισμός παρουσίασης;"_s},
    {AppLocale::Ar, "slideshow.endQuestion",
     [](const TextCatalog& t) { return t.slideshow().endQuestion().right(1); }, u"\u061F"_s},
    {AppLocale::El, "slideshow.loop", [](const TextCatalog& t) { return t.slideshow().loop(); },
     u"Επανάληψη"_s},
    {AppLocale::El, "common.retry", [](const TextCatalog& t) { return t.common().retry(); }, u"Επανάληψη"_s},

    {AppLocale::Ja, "common.secondsUnit",
     [](const TextCatalog& t) {
         // Japanese has a single form, so zero, one and two must give the same word.
         return t.common().secondsUnit(0) + u'|' + t.common().secondsUnit(1) + u'|' +
                t.common().secondsUnit(2);
     },
     u"秒|秒|秒"_s},
    {AppLocale::Tr, "common.secondsUnit",
     [](const TextCatalog& t) { return t.common().secondsUnit(1) + u'|' + t.common().secondsUnit(2); },
     u"saniye|saniye"_s},
    {AppLocale::Ar, "common.secondsUnit",
     [](const TextCatalog& t) {
         // One count for each of the Arabic categories zero, one, two, few and many. Only 2 and 3
         // have a word of their own here; 0, 1 and 11 share theirs, as the expected string shows.
         return t.common().secondsUnit(0) + u'|' + t.common().secondsUnit(1) + u'|' +
                t.common().secondsUnit(2) + u'|' + t.common().secondsUnit(3) + u'|' +
                t.common().secondsUnit(11);
     },
     u"ثانية|ثانية|ثانيتان|ثوان|ثانية"_s},
    {AppLocale::Ar, "gallery.photoCount",
     [](const TextCatalog& t) {
         // Zero is worded as a sentence without a number and two as a dual form without a digit.
         // 1000 must be printed without a grouping separator.
         return t.gallery().photoCount(0) + u'|' + t.gallery().photoCount(1) + u'|' +
                t.gallery().photoCount(2) + u'|' + t.gallery().photoCount(1000);
     },
     u"لا توجد صور|1 صورة|صورتان|1000 صورة"_s},
    {AppLocale::Ar, "slideshow.intervalSeconds",
     [](const TextCatalog& t) { return t.slideshow().intervalSeconds(0); }, u"0 ثانية"_s},
    {AppLocale::Ru, "slideshow.intervalSeconds",
     [](const TextCatalog& t) {
         // The last two digits win over the last one: 1, 21 and 101 take "секунда", but 11 and 111
         // take "секунд". In the same way 2 and 22 take "секунды" while 12 does not.
         QStringList forms;
         for (const qint64 count : {0, 1, 2, 5, 11, 12, 21, 22, 101, 111})
             forms << t.slideshow().intervalSeconds(count);
         return joined(forms);
     },
     u"0 секунд|1 секунда|2 секунды|5 секунд|11 секунд|12 секунд|21 секунда|22 секунды|101 секунда|111 секунд"_s},
    {AppLocale::Pl, "slideshow.intervalSeconds",
     [](const TextCatalog& t) {
         // 22 goes with 2, not with 5. Where Polish parts from Russian is at 21, which
         // countedWordings covers with "21 sekund".
         QStringList forms;
         for (const qint64 count : {0, 1, 2, 5, 22})
             forms << t.slideshow().intervalSeconds(count);
         return joined(forms);
     },
     u"0 sekund|1 sekunda|2 sekundy|5 sekund|22 sekundy"_s},
};

// Goes through all the rows with EXPECT, so one run lists each wording that changed.
TEST(TranslatedCatalogs, keepTheirTellingRowsExactly) {
    // This suite has no fixture and can be run alone through a filter, so each of its tests loads
    // the catalogs itself.
    loadTheProgramsCatalogs();
    for (const TellingRow& row : tellingRows) {
        EXPECT_EQ(row.read(catalogOf(row.locale)).toStdString(), row.expected.toStdString())
            << tagOf(row.locale) << ": " << row.key;
    }
}

using CountedText = QString (*)(const TextCatalog&, qint64);

// The ten counted keys, read through their accessors.
const std::map<std::string, CountedText> countedTexts{
    {"common.secondsUnit", [](const TextCatalog& t, qint64 n) { return t.common().secondsUnit(n); }},
    {"gallery.photoCount", [](const TextCatalog& t, qint64 n) { return t.gallery().photoCount(n); }},
    {"gallery.photosSelected", [](const TextCatalog& t, qint64 n) { return t.gallery().photosSelected(n); }},
    {"gallery.selectionUnavailable",
     [](const TextCatalog& t, qint64 n) { return t.gallery().selectionUnavailable(n); }},
    {"show.unavailableSkipped",
     [](const TextCatalog& t, qint64 n) { return t.show().unavailableSkipped(n); }},
    {"recent.albumUnavailable",
     [](const TextCatalog& t, qint64 n) { return t.recent().albumUnavailable(n); }},
    {"recent.deleteSelectedText",
     [](const TextCatalog& t, qint64 n) { return t.recent().deleteSelectedText(n); }},
    {"recent.photoCount", [](const TextCatalog& t, qint64 n) { return t.recent().photoCount(n); }},
    {"recent.usedTimes", [](const TextCatalog& t, qint64 n) { return t.recent().usedTimes(n); }},
    {"slideshow.intervalSeconds",
     [](const TextCatalog& t, qint64 n) { return t.slideshow().intervalSeconds(n); }},
};

// The counts that tell the plural rules of Arabic, Polish, Romanian and Ukrainian apart.
const std::vector<qint64> countsThatTellTheRulesApart{0,  1,  2,  3,  5,   11,  12, 19,
                                                      20, 21, 22, 25, 100, 101, 102};

// Tied to countsThatTellTheRulesApart by position: each string has fifteen parts, one per count.
// Adding, removing or moving a count means editing each row in the same way.
struct CountedWording {
    AppLocale locale;
    const char* key;
    QString texts; // for each of countsThatTellTheRulesApart, joined by '|'
};

// What a user sees in the languages whose counted texts have more forms than one and other, as the program
// picks them after start-up.
const std::vector<CountedWording> countedWordings{
    {AppLocale::Ar, "slideshow.intervalSeconds",
     u"0 ثانية|1 ثانية|ثانيتان|3 ثوان|5 ثوان|11 ثانية|12 ثانية|19 ثانية|20 ثانية|21 ثانية|22 ثانية|25 ثانية|"
     u"100 ثانية|101 ثانية|102 ثانية"_s},
    {AppLocale::Ar, "gallery.photosSelected",
     u"لم يتم تحديد أي صورة|تم تحديد 1 صورة|تم تحديد صورتين|تم تحديد 3 صور|تم تحديد 5 صور|تم تحديد 11 صورة|"
     u"تم تحديد 12 صورة|تم تحديد 19 صورة|تم تحديد 20 صورة|تم تحديد 21 صورة|تم تحديد 22 صورة|تم تحديد 25 صورة|"
     u"تم تحديد 100 صورة|تم تحديد 101 صورة|تم تحديد 102 صورة"_s},
    {AppLocale::Pl, "slideshow.intervalSeconds",
     u"0 sekund|1 sekunda|2 sekundy|3 sekundy|5 sekund|11 sekund|12 sekund|19 sekund|20 sekund|21 sekund|"
     u"22 sekundy|25 sekund|100 sekund|101 sekund|102 sekundy"_s},
    {AppLocale::Pl, "gallery.photosSelected",
     u"Zaznaczono 0 zdjęć|Zaznaczono 1 zdjęcie|Zaznaczono 2 zdjęcia|Zaznaczono 3 zdjęcia|Zaznaczono 5 zdjęć|"
     u"Zaznaczono 11 zdjęć|Zaznaczono 12 zdjęć|Zaznaczono 19 zdjęć|Zaznaczono 20 zdjęć|Zaznaczono 21 zdjęć|"
     u"Zaznaczono 22 zdjęcia|Zaznaczono 25 zdjęć|Zaznaczono 100 zdjęć|Zaznaczono 101 zdjęć|"
     u"Zaznaczono 102 zdjęcia"_s},
    {AppLocale::Ro, "slideshow.intervalSeconds",
     u"0 secunde|1 secundă|2 secunde|3 secunde|5 secunde|11 secunde|12 secunde|19 secunde|20 de secunde|"
     u"21 de secunde|22 de secunde|25 de secunde|100 de secunde|101 secunde|102 secunde"_s},
    {AppLocale::Ro, "gallery.photosSelected",
     u"0 fotografii selectate|1 fotografie selectată|2 fotografii selectate|3 fotografii selectate|"
     u"5 fotografii selectate|11 fotografii selectate|12 fotografii selectate|19 fotografii selectate|"
     u"20 de fotografii selectate|21 de fotografii selectate|22 de fotografii selectate|"
     u"25 de fotografii selectate|100 de fotografii selectate|101 fotografii selectate|"
     u"102 fotografii selectate"_s},
    {AppLocale::Uk, "slideshow.intervalSeconds",
     u"0 секунд|1 секунда|2 секунди|3 секунди|5 секунд|11 секунд|12 секунд|19 секунд|20 секунд|21 секунда|"
     u"22 секунди|25 секунд|100 секунд|101 секунда|102 секунди"_s},
    {AppLocale::Uk, "recent.usedTimes",
     u"Використано 0 разів|Використано 1 раз|Використано 2 рази|Використано 3 рази|Використано 5 разів|"
     u"Використано 11 разів|Використано 12 разів|Використано 19 разів|Використано 20 разів|"
     u"Використано 21 раз|Використано 22 рази|Використано 25 разів|Використано 100 разів|"
     u"Використано 101 раз|Використано 102 рази"_s},
};

// Builds the whole series for a row and compares it as one string, so a failure shows at which
// count the form changes wrongly.
TEST(TranslatedCatalogs, wordTheirCountedTextsByTheirLanguagesPluralRule) {
    loadTheProgramsCatalogs();
    for (const CountedWording& row : countedWordings) {
        // The counts sit where forms change: 19 and 20 for the Romanian "de", 21 for Ukrainian "21
        // секунда" against Polish "21 sekund", and 100 to 102 for whether the rule starts again
        // after a hundred. A row's key must be in countedTexts, because at() throws on an unknown
        // one.
        QStringList texts;
        for (const qint64 count : countsThatTellTheRulesApart)
            texts << countedTexts.at(row.key)(catalogOf(row.locale), count);
        EXPECT_EQ(joined(texts).toStdString(), row.texts.toStdString())
            << tagOf(row.locale) << ": " << row.key;
    }
}

// Where a text laid out as its own characters direct it puts the cursor before character `index`.
qreal cursorX(const QString& text, qsizetype index) {
    // Returns a position that is only good for comparing with another one from the same text,
    // since its value depends on the font and on the alignment in the line.
    QTextLayout layout(text, QFont());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough to keep these short texts on one line. Only one line is created, so characters
    // that wrapped would have no position in it.
    line.setLineWidth(4000);
    layout.endLayout();
    return line.cursorToX(static_cast<int>(index));
}

// The network placeholders in Arabic read as Arabic lines, which a field aligns to the right, with their
// addresses, ranges and the address pattern left to right inside: "192.168.0.1-99", not "99-192.168.0.1",
// and "IP[:port]" at the line's start, where it turned the whole line around.
TEST(TranslatedCatalogs, showArabicAddressesAndRangesLeftToRightInArabicLines) {
    // Screen order is tested through cursor positions: inside a left-to-right part a later
    // character has the larger x, and in a right-to-left line the part that opens the line has the
    // larger x.
    loadTheProgramsCatalogs();
    const TextCatalog t = catalogOf(AppLocale::Ar);
    struct Case {
        const char* key;
        QString text;
        QString address;
    };
    const Case cases[] = {
        {"network.ipRange", t.network().ipRange(), u"192.168.0.1-99"_s},
        {"devices.addressHint", t.devices().addressHint(), u"192.168.0.1"_s},
        {"network.multicastGroup", t.network().multicastGroup(), u"224.0.0.192"_s},
    };
    for (const Case& c : cases) {
        // Goes by the first strongly directed character, so a Latin word at the start with nothing
        // to counter it would make this false.
        EXPECT_TRUE(c.text.isRightToLeft()) << c.key;
        const qsizetype start = c.text.indexOf(c.address);
        // Without this stop a result of -1 would turn into offsets at the start of the text and
        // compare unrelated characters.
        ASSERT_GE(start, 0) << c.key;
        // Inside the address's first and last pair of characters.
        EXPECT_LT(cursorX(c.text, start + 1), cursorX(c.text, start + c.address.size() - 1)) << c.key;
        // Not each of the texts has to carry the port pattern; where indexOf gives -1 the two
        // checks are skipped.
        const qsizetype pattern = c.text.indexOf(u"IP[:"_s);
        if (pattern >= 0) {
            // In "IP[:" offset 1 is before the P and offset 3 before the colon, so the colon has
            // to lie further right.
            EXPECT_LT(cursorX(c.text, pattern + 1), cursorX(c.text, pattern + 3)) << c.key;
            // The line begins at the right, so the pattern that opens it must lie to the right of
            // the address.
            EXPECT_GT(cursorX(c.text, pattern + 1), cursorX(c.text, start + 1))
                << c.key << ": IP[:…] opens the line";
        }
    }
}

// Romanian joins a count and its noun with "de" from 20 on, except for the counts that end in 01 to 19:
// "5 secunde", "20 de secunde", "105 secunde".
TEST(TranslatedCatalogs, joinRomanianCountsAndNounsWithDeOnlyWhereTheGrammarWantsIt) {
    loadTheProgramsCatalogs();
    const TextCatalog t = catalogOf(AppLocale::Ro);
    // Covers the other nine counted keys with one rule, so a new counted key added to the map is
    // checked here too.
    for (const auto& [key, read] : countedTexts) {
        if (key == "common.secondsUnit") // shows no number
            continue;
        // Going up to 200 crosses a hundred, which tests the return to the form without "de" at
        // 101 and its end at 120.
        for (qint64 count = 0; count <= 200; ++count) {
            // For 105 the remainder is 5, so no "de"; for 100 it is 0 and for 120 it is 20, so
            // both take it. Counts below 20 are ruled out by the first condition, which matters
            // for 0, whose remainder alone would ask for "de".
            const bool wantsDe = count >= 20 && !(count % 100 >= 1 && count % 100 <= 19);
            // Looks for the number, a space, "de" and a space, and compares the result with the
            // rule, so a "de" too many fails as well as a missing one.
            EXPECT_EQ(read(t, count).contains(QString::number(count) + u" de "_s), wantsDe)
                << key << " for " << count << ": " << read(t, count).toStdString();
        }
    }
}

} // namespace
