#include "i18n/PluralRule.h"
#include "core/logging/LogHub.h"

#include <gtest/gtest.h>
#include <unicode/plurrule.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Forms whose texts are their own names, so a result names the form that was picked.
PluralForms formsNamed(const std::string& supplied) {
    PluralForms forms;
    const auto named = [&](const char* name) -> std::optional<QString> {
        if (supplied.find(name) == std::string::npos)
            return std::nullopt;
        return QString::fromLatin1(name);
    };
    forms.zero = named("zero");
    forms.one = named("one");
    forms.two = named("two");
    forms.few = named("few");
    forms.many = named("many");
    forms.other = named("other");
    return forms;
}

struct PickCase {
    const char* rule; // a language code, or "generic"
    const char* supplied;
    qint64 count;
    const char* expected;
};

PluralRule ruleNamed(const std::string& name) {
    return name == "generic" ? &genericPluralRule : cardinalResolverFor(QString::fromStdString(name));
}

class PluralPicks : public ::testing::TestWithParam<PickCase> {};

TEST_P(PluralPicks, pickTheFormOfTheRule) {
    const PickCase& c = GetParam();
    EXPECT_EQ(ruleNamed(c.rule)(c.count, formsNamed(c.supplied)).toStdString(), c.expected);
}

const std::vector<PickCase> pickCases{
    // English and the languages that share its rule; Swedish adds -1.
    {"en", "one other", 0, "other"},
    {"en", "one other", 1, "one"},
    {"en", "one other", 2, "other"},
    {"en", "one other", 5, "other"},
    {"en", "one other", 11, "other"},
    {"en", "one other", 21, "other"},
    {"en", "one other", 101, "other"},
    {"en", "one other", -1, "other"},
    {"en", "zero one other", 0, "zero"},
    {"de", "one other", 0, "other"},
    {"de", "one other", 1, "one"},
    {"es", "one other", 1, "one"},
    {"es", "one other", 2, "other"},
    {"it", "one other", 1, "one"},
    {"it", "one other", 3, "other"},
    {"sv", "one other", -1, "one"},
    {"sv", "one other", 1, "one"},
    {"sv", "one other", 0, "other"},
    {"sv", "one other", 2, "other"},
    // Czech: few for 2 to 4 only.
    {"cs", "one few other", 0, "other"},
    {"cs", "one few other", 1, "one"},
    {"cs", "one few other", 2, "few"},
    {"cs", "one few other", 4, "few"},
    {"cs", "one few other", 5, "other"},
    {"cs", "one few other", 22, "other"},
    // French: 0 falls back to one; whole millions pick many, which French does not supply.
    {"fr", "one other", 0, "one"},
    {"fr", "one other", 1, "one"},
    {"fr", "one other", 2, "other"},
    {"fr", "one other", 2000000, "other"},
    {"fr", "one many other", 2000000, "many"},
    {"fr", "one many other", 1500000, "other"},
    {"fr", "zero one other", 0, "zero"},
    // Russian: no zero form, so 0 shows other.
    {"ru", "one few many other", 0, "other"},
    {"ru", "one few many other", 1, "one"},
    {"ru", "one few many other", 2, "few"},
    {"ru", "one few many other", 5, "many"},
    {"ru", "one few many other", 11, "many"},
    {"ru", "one few many other", 12, "many"},
    {"ru", "one few many other", 14, "many"},
    {"ru", "one few many other", 21, "one"},
    {"ru", "one few many other", 22, "few"},
    {"ru", "one few many other", 101, "one"},
    {"ru", "one few many other", 111, "many"},
    {"ru", "one few many other", 1000000, "many"},
    {"ru", "one few many other", -1, "many"},
    {"ru", "one few many other", -2, "many"},
    // A form of the CLDR rules that a text does not supply falls back to other.
    {"ar", "one other", 0, "other"},
    {"ar", "one other", 2, "other"},
    {"ar", "one other", 11, "other"},
    {"pl", "one other", 5, "other"},
    {"pl", "one other", 22, "other"},
    {"ro", "one other", 2, "other"},
    {"uk", "one other", 21, "one"},
    {"uk", "one other", 22, "other"},
    // Negative counts pick as their magnitude does.
    {"ar", "zero one two few many other", -2, "two"},
    {"pl", "one few many other", -1, "one"},
    {"ro", "one few other", -5, "few"},
    {"uk", "one few many other", -21, "one"},
    // The generic rule, with the form sets of Polish, Arabic, Romanian and Japanese.
    {"generic", "one few many other", 0, "other"},
    {"generic", "one few many other", 1, "one"},
    {"generic", "one few many other", 2, "other"},
    {"generic", "one few many other", 5, "other"},
    {"generic", "one few many other", 21, "other"},
    {"generic", "zero one two few many other", 0, "zero"},
    {"generic", "zero one two few many other", 1, "one"},
    {"generic", "zero one two few many other", 2, "other"},
    {"generic", "zero one two few many other", 11, "other"},
    {"generic", "zero one two few many other", 101, "other"},
    {"generic", "one few other", 0, "other"},
    {"generic", "one few other", 2, "other"},
    {"generic", "other", 0, "other"},
    {"generic", "other", 1, "other"},
    {"generic", "other", 7, "other"},
    // Without other, the generic rule ends with the count's digits.
    {"generic", "one", 1, "one"},
    {"generic", "one", 0, "0"},
    {"generic", "one", 2, "2"},
    {"generic", "", -5, "-5"},
};

std::string pickCaseName(const ::testing::TestParamInfo<PickCase>& info) {
    std::string supplied;
    for (const char c : std::string(info.param.supplied))
        supplied += c == ' ' ? '_' : c;
    const qint64 count = info.param.count;
    return std::to_string(info.index) + "_" + info.param.rule + "_" + (supplied.empty() ? "none" : supplied) +
           "_" + (count < 0 ? "minus" + std::to_string(-count) : std::to_string(count));
}

INSTANTIATE_TEST_SUITE_P(RuleFamilies, PluralPicks, ::testing::ValuesIn(pickCases), pickCaseName);

// The counts that tell the CLDR rules of Arabic, Polish, Romanian and Ukrainian apart, and the form each
// language picks for them when its texts supply all of its forms.
const std::vector<qint64> pluralTellingCounts{0, 1, 2, 3, 5, 11, 12, 19, 20, 21, 22, 25, 100, 101, 102};

struct LanguagePicks {
    const char* code;
    const char* supplied;
    std::vector<const char*> forms; // for each of pluralTellingCounts
};

void PrintTo(const LanguagePicks& picks, std::ostream* out) {
    *out << picks.code;
}

class CldrPicks : public ::testing::TestWithParam<LanguagePicks> {};

TEST_P(CldrPicks, pickTheFormTheLanguageNeedsForEachCount) {
    const LanguagePicks& picks = GetParam();
    ASSERT_EQ(picks.forms.size(), pluralTellingCounts.size());
    const PluralRule rule = cardinalResolverFor(QString::fromLatin1(picks.code));
    for (std::size_t i = 0; i < pluralTellingCounts.size(); ++i)
        EXPECT_EQ(rule(pluralTellingCounts[i], formsNamed(picks.supplied)).toStdString(), picks.forms[i])
            << picks.code << " for " << pluralTellingCounts[i];
}

INSTANTIATE_TEST_SUITE_P(
    Languages, CldrPicks,
    ::testing::Values(
        // zero for 0, two for 2; few for 3 to 10 and many for 11 to 99 in every hundred; other for 100 to
        // 102.
        LanguagePicks{"ar",
                      "zero one two few many other",
                      {"zero", "one", "two", "few", "few", "many", "many", "many", "many", "many", "many",
                       "many", "other", "other", "other"}},
        // few for 2 to 4 after any tens digit but 1; one for 1 alone; many for the rest, 0 included.
        LanguagePicks{"pl",
                      "one few many other",
                      {"many", "one", "few", "few", "many", "many", "many", "many", "many", "many", "few",
                       "many", "many", "many", "few"}},
        // few for 0 and for 1 to 19 past every hundred but 1 itself; other from 20 on.
        LanguagePicks{"ro",
                      "one few other",
                      {"few", "one", "few", "few", "few", "few", "few", "few", "other", "other", "other",
                       "other", "other", "few", "few"}},
        // as Polish, but one for 21, 101 and every count that ends in 1 other than 11.
        LanguagePicks{"uk",
                      "one few many other",
                      {"many", "one", "few", "few", "many", "many", "many", "many", "many", "one", "few",
                       "many", "many", "one", "few"}}),
    [](const auto& info) { return std::string(info.param.code); });

// The written-out rules agree with ICU's CLDR data for every count a user meets, and for their negatives.
TEST(CldrRules, agreeWithIcusCardinalRules) {
    const PluralForms allForms = formsNamed("zero one two few many other");
    for (const char* code : {"ar", "pl", "ro", "uk"}) {
        UErrorCode status = U_ZERO_ERROR;
        const std::unique_ptr<icu::PluralRules> icuRules(
            icu::PluralRules::forLocale(icu::Locale(code), UPLURAL_TYPE_CARDINAL, status));
        ASSERT_TRUE(U_SUCCESS(status)) << code;
        const PluralRule rule = cardinalResolverFor(QString::fromLatin1(code));
        for (int count = -200; count <= 200; ++count) {
            std::string expected;
            icuRules->select(count).toUTF8String(expected);
            EXPECT_EQ(rule(count, allForms).toStdString(), expected) << code << " for " << count;
        }
    }
}

class WarningCollector {
public:
    WarningCollector() {
        handle_ = LogHub::root().listen([this](const LogRecord& record) {
            if (record.level == LogLevel::Warning)
                messages_.push_back(record.message);
        });
    }
    ~WarningCollector() { LogHub::root().unlisten(handle_); }
    const std::vector<QString>& messages() const { return messages_; }

private:
    int handle_ = 0;
    std::vector<QString> messages_;
};

TEST(CardinalResolver, knownCodesGetTheirRuleWithoutAWarning) {
    const WarningCollector warnings;
    for (const char* code : {"ar", "cs", "de", "en", "es", "fr", "it", "pl", "ro", "ru", "sv", "uk"})
        EXPECT_NE(cardinalResolverFor(QString::fromLatin1(code)), &genericPluralRule) << code;
    EXPECT_TRUE(warnings.messages().empty());
}

TEST(CardinalResolver, anUnknownCodeWarnsOnceAndUsesTheGenericRule) {
    const WarningCollector warnings;
    EXPECT_EQ(cardinalResolverFor(QStringLiteral("el")), &genericPluralRule);
    ASSERT_EQ(warnings.messages().size(), 1u);
    EXPECT_TRUE(warnings.messages().front().contains(QStringLiteral("\"el\"")));
}

} // namespace
