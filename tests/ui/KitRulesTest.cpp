/*
 * Checks the kit's plain rules: column insets, the compact layout threshold, digit filtering,
 * colour roles, date text and icon glyphs. No view is loaded here. The tests hand values to the
 * kit's functions and compare what comes back, several of them over a table of cases whose input
 * is printed on failure. They share no state, so they can run in any order.
 */
#include "ui/kit/AdaptiveLayout.h"
#include "ui/kit/ContentInsets.h"
#include "ui/kit/DateTimeText.h"
#include "ui/kit/Icons.h"
#include "ui/kit/SchemeColors.h"
#include "ui/kit/TextInputFilter.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QRawFont>
#include <QTimeZone>
#include <limits>

namespace {

// The three expected numbers are the column's width, its left inset and its right inset. For 900
// with insets 40 and 60, 800 remain. The column takes 500 and the other 300 are halved, giving 40
// + 150 = 190 on the left and 60 + 150 = 210 on the right. An infinite or NaN width gives the full
// 500 with the insets alone.
TEST(ContentInsets, theColumnIsCentredAndAtMost500Wide) {
    struct Case {
        double available;
        QMarginsF insets;
        ContentInsets expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases{
        {inf, {}, {500, 0, 0}},
        {nan, {10, 0, 20, 0}, {500, 10, 20}},
        {0, {}, {0, 0, 0}},
        {300, {}, {300, 0, 0}},
        {500, {}, {500, 0, 0}},
        {900, {}, {500, 200, 200}},
        {900, {40, 0, 60, 0}, {500, 190, 210}},
        {300, {40, 0, 60, 0}, {200, 40, 60}},
        // Insets wider than the space leave no column and no negative padding.
        {50, {40, 0, 60, 0}, {0, 40, 60}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContentInsets::forWidth(c.available, c.insets), c.expected) << c.available;
}

// The second argument is the minimum for each side and the first is added afterwards. Here 900 -
// 40 leaves 860, so 360 are shared out and the sides are 220 and 180. With minimum 200 and extra 8
// they become 220 + 8 = 228 and 200 + 8 = 208. The last two arguments are top and bottom.
TEST(ContentInsets, paddingTakesEachSideAtLeastTheMinimumPlusTheExtra) {
    const ContentInsets column = ContentInsets::forWidth(900, {40, 0, 0, 0});
    EXPECT_EQ(column.padding(), QMarginsF(220, 0, 180, 0));
    EXPECT_EQ(column.padding(8, 200, 4, 6), QMarginsF(228, 4, 208, 6));
    EXPECT_EQ(ContentInsets::forWidth(300).padding(0, 16), QMarginsF(16, 0, 16, 0));
}

// A NaN compares false with every number, so "less than 700" does not hold for it and the layout
// is wide. Zero is an ordinary width and compact.
TEST(AdaptiveLayout, compactBelow700AndWideForAWidthThatIsNoNumber) {
    EXPECT_TRUE(AdaptiveLayout::forWidth(699.9).compact);
    EXPECT_FALSE(AdaptiveLayout::forWidth(700).compact);
    EXPECT_TRUE(AdaptiveLayout::forWidth(0).compact);
    EXPECT_FALSE(AdaptiveLayout::forWidth(std::numeric_limits<double>::quiet_NaN()).compact);
}

// The new cursor is the number of kept digits that stood before the old one. In "12a3" with the
// cursor at 3, the digits before it are 1 and 2, so it lands at 2 in "123".
TEST(TextInputFilter, onlyDigitsStayAndTheCursorStaysAfterTheSameDigits) {
    struct Case {
        QString text;
        int cursor;
        TextInputFilter::Edit expected;
    };
    const std::vector<Case> cases{
        // A letter typed between digits.
        {QStringLiteral("12a3"), 3, {QStringLiteral("123"), 2}},
        // A paste of mixed text at the end.
        {QStringLiteral("1 2-3x"), 6, {QStringLiteral("123"), 3}},
        {QStringLiteral("abc"), 2, {QString(), 0}},
        {QStringLiteral("42"), 1, {QStringLiteral("42"), 1}},
        // Other scripts' digits are not the digits 0 to 9.
        {QStringLiteral("1\u0662"), 2, {QStringLiteral("1"), 1}},
        {QString(), 0, {QString(), 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextInputFilter::digitsOnly(c.text, c.cursor), c.expected) << c.text.toStdString();
    // An answer loses its surrounding blanks, so one made of blanks alone comes back empty.
    EXPECT_EQ(TextInputFilter::answerOf(QStringLiteral("  abc  ")), QStringLiteral("abc"));
    EXPECT_EQ(TextInputFilter::answerOf(QStringLiteral("   ")), QString());
}

TEST(SchemeColors, accentsFollowTheThemeAndMissingRolesFallBack) {
    for (const bool dark : {false, true}) {
        const ColorScheme scheme = ColorScheme::fromSeed(QColor(0x1E88E5), dark);
        EXPECT_EQ(SchemeColors::accentFillColor(scheme), dark ? scheme.primary : scheme.primaryContainer);
        EXPECT_EQ(SchemeColors::onAccentFillColor(scheme),
                  dark ? scheme.onPrimary : scheme.onPrimaryContainer);
        EXPECT_EQ(SchemeColors::outlineVariantColor(scheme), scheme.outlineVariant);
        // The tolerance covers colours held in 8 bits, where 0.5 does not exist: 128/255 is about
        // 0.502.
        EXPECT_NEAR(SchemeColors::translucentSurfaceColor(scheme).alphaF(), 0.5, 0.01);
        const QColor card = SchemeColors::cardSurfaceColor(scheme);
        EXPECT_NE(card, scheme.surface);
        // The card is the surface moved 8 % of the way towards the primary colour, checked on the
        // red channel.
        EXPECT_NEAR(card.redF(),
                    scheme.surface.redF() + (scheme.primary.redF() - scheme.surface.redF()) * 0.08, 0.002);
    }
    // An invalid QColor stands for a role the scheme lacks. The light scheme matters here, because
    // its accent fill goes through primaryContainer and so has to reach primary by the same
    // fallback.
    ColorScheme sparse = ColorScheme::fromSeed(QColor(0x1E88E5), false);
    sparse.primaryContainer = QColor();
    sparse.onSurfaceVariant = QColor();
    sparse.outlineVariant = QColor();
    sparse.surfaceTint = QColor();
    EXPECT_EQ(SchemeColors::primaryContainerColor(sparse), sparse.primary);
    EXPECT_EQ(SchemeColors::accentFillColor(sparse), sparse.primary);
    EXPECT_EQ(SchemeColors::onSurfaceVariantColor(sparse), sparse.onSurface);
    EXPECT_EQ(SchemeColors::outlineVariantColor(sparse), sparse.onSurface);
    EXPECT_EQ(SchemeColors::surfaceTintColor(sparse), sparse.primary);
}

// The tests run with TZ=UTC, so local time is UTC.
TEST(DateTimeText, numericDateAndTheLocalesClock) {
    const QDateTime moment(QDate(2026, 3, 7), QTime(14, 5), QTimeZone::utc());
    // A narrow no-break space (U+202F) stands before PM, so an ordinary space would not match.
    EXPECT_EQ(dateTimeText(moment, QLocale(QStringLiteral("en_US"))),
              QStringLiteral("3/7/2026 • 2:05\u202fPM"));
    EXPECT_EQ(dateTimeText(moment, QLocale(QStringLiteral("de_DE"))), QStringLiteral("7.3.2026 • 14:05"));
    EXPECT_EQ(dateTimeText(moment, QLocale(QStringLiteral("ja_JP"))), QStringLiteral("2026/3/7 • 14:05"));
}

TEST(Icons, theFontHoldsEveryIconOfTheTable) {
    const QRawFont font = QRawFont::fromFont(QFont(Icons::fontFamily()));
    ASSERT_TRUE(font.isValid());
    // Qt substitutes another font when a family is not found, and that font would be valid too.
    // Comparing the family name rules this out.
    EXPECT_EQ(font.familyName(), Icons::fontFamily());
    for (auto icon = Icons::table().cbegin(); icon != Icons::table().cend(); ++icon)
        EXPECT_TRUE(font.supportsCharacter(QChar(icon.value()))) << icon.key().toStdString();
    EXPECT_EQ(Icons::glyph(QStringLiteral("close")), QString(QChar(0xe5cd)));
    EXPECT_TRUE(Icons::glyph(QStringLiteral("no such icon")).isEmpty());
}

} // namespace
