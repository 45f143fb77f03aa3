/*
 * Checks that values put into catalog texts come out exactly as given. The catalogs are built
 * directly by buildTextCatalog in each test, names run through a table of awkward values, and
 * numbers are formatted under an Arabic default locale. Arabic texts add direction marks around a
 * name; English ones add nothing.
 */
#include "i18n/TextCatalogLoading.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Qt::StringLiterals;

struct NameCase {
    const char* label;
    QString name;
};

class InsertedNames : public ::testing::TestWithParam<NameCase> {};

// Markers, format placeholders and direction controls inside a value must come out exactly as given.
TEST_P(InsertedNames, comeOutUnchanged) {
    const QString& name = GetParam().name;
    const TextCatalog texts = buildTextCatalog(AppLocale::En);
    // Chained QString::arg calls would fail here: with Dev%2 as the name, the second call would
    // replace the %2 inside it and give Dev3.
    EXPECT_EQ(texts.pairing().errorCode(name, 3), name + u": Pairing failed (error #3)"_s);
    EXPECT_EQ(texts.recent().titleNumbered(name, 2), name + u" #2"_s);
    EXPECT_EQ(texts.recent().titleWithMore(name, 12), name + u" + 12"_s);
    EXPECT_EQ(texts.recent().deleteAlbumText(name),
              u"\u201C"_s + name + u"\u201D will be removed from Recent."_s);
    EXPECT_EQ(texts.pairing().question(name), u"Pair with "_s + name + u"?"_s);
    EXPECT_EQ(texts.about().version(name), u"Version: "_s + name);
}

// The empty name is a valid value and adds nothing: its error text starts with the colon.
INSTANTIATE_TEST_SUITE_P(
    Values, InsertedNames,
    ::testing::Values(NameCase{"qtArgumentMarker", u"Dev%2"_s}, NameCase{"allQtMarkers", u"%1%2%3%L1%%"_s},
                      NameCase{"catalogMarker", u"{count}"_s}, NameCase{"nameMarker", u"{name}{code}"_s},
                      NameCase{"dollar", u"$1"_s}, NameCase{"trailingSpace", u"Living room "_s},
                      NameCase{"rightToLeftOverride", u"\u202Egnp.exe"_s},
                      NameCase{"quotes", u"\"My\" \u201Calbum\u201D"_s},
                      NameCase{"markup", u"<b>&amp;</b>"_s}, NameCase{"empty", QString()},
                      NameCase{"backslash", u"C:\\n\\1"_s}),
    [](const auto& info) { return std::string(info.param.label); });

// In a right-to-left text a name stands between isolates, so that a Latin name cannot turn the line around
// it; a left-to-right text gets nothing added. Numbers and versions go in bare in both.
TEST(RightToLeftNames, standBetweenIsolatesInArabicAndBareInEnglish) {
    const TextCatalog arabic = buildTextCatalog(AppLocale::Ar);
    const TextCatalog english = buildTextCatalog(AppLocale::En);
    const QString name = u"Living room"_s;
    // U+2068 opens an isolate whose direction follows its first strong character, and U+2069
    // closes it.
    const QString isolated = u"\u2068Living room\u2069"_s;
    EXPECT_EQ(arabic.show().targetBusy(name), isolated + u": مشغول بعرض آخر"_s);
    EXPECT_EQ(arabic.pairing().waiting(name), u"في انتظار موافقة "_s + isolated);
    EXPECT_EQ(arabic.pairing().errorCode(name, 7), isolated + u": فشل الاقتران (الخطأ #7)"_s);
    EXPECT_EQ(arabic.recent().titleWithMore(name, 3), isolated + u" + 3"_s);
    // A version is no name, so it gets no isolates even in Arabic.
    EXPECT_EQ(arabic.about().version(u"1.2"_s), u"الإصدار: 1.2"_s);
    EXPECT_EQ(english.show().targetBusy(name), u"Living room: Busy with another show"_s);
    EXPECT_EQ(english.pairing().waiting(name), u"Waiting for approval on Living room"_s);
    EXPECT_EQ(english.recent().titleWithMore(name, 3), u"Living room + 3"_s);
}

TEST(InsertedNumbers, areAsciiDigitsWithoutGroupingWhateverTheDefaultLocale) {
    // Default construction copies the default locale in force. That default is process-wide and
    // must be put back at the end for the other tests; the checks are EXPECTs, so a failed one
    // does not skip that.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const TextCatalog texts = buildTextCatalog(AppLocale::En);
    EXPECT_EQ(texts.devices().portOptional(1000), u"The port is optional. Default: 1000."_s);
    EXPECT_EQ(texts.devices().portOptional(41287), u"The port is optional. Default: 41287."_s);
    EXPECT_EQ(texts.pairing().errorCode(u"X"_s, -1), u"X: Pairing failed (error #-1)"_s);
    EXPECT_EQ(texts.recent().titleNumbered(u"A"_s, 1234567), u"A #1234567"_s);
    EXPECT_EQ(texts.gallery().photoCount(10000), u"10000 photos"_s);
    // The sign belongs to the number and stays beside the plus of the text.
    EXPECT_EQ(texts.show().moreCount(-12), u"+-12 more"_s);
    // The smallest qint64 has no positive counterpart, so code that negates a count to pick its
    // form or write its digits would overflow here.
    EXPECT_EQ(texts.gallery().photoCount(std::numeric_limits<qint64>::min()),
              u"-9223372036854775808 photos"_s);
    QLocale::setDefault(previous);
}

} // namespace
