/*
 * Checks the two directions of a constexpr table that pairs enum values with text: nameOf looks up
 * by value, fromName by text, and both give nullopt when no entry matches.
 */
#include "core/naming/NameTable.h"

#include <gtest/gtest.h>

namespace {

// Unlisted has no entry in the table, which gives nameOf a value to miss.
enum class Shade { Light, Dark, Dim, Unlisted };

// Dim shares Dark's text on purpose: a lookup by name finds the first entry.
constexpr NameTable<Shade, 3> shadeNames{{
    {Shade::Light, "light"},
    {Shade::Dark, "dark"},
    {Shade::Dim, "dark"},
}};

TEST(NameTableTest, NamesEveryListedValueAndNoOther) {
    EXPECT_EQ(nameOf(shadeNames, Shade::Light), QStringLiteral("light"));
    EXPECT_EQ(nameOf(shadeNames, Shade::Dim), QStringLiteral("dark"));
    EXPECT_EQ(nameOf(shadeNames, Shade::Unlisted), std::nullopt);
}

TEST(NameTableTest, FindsTheFirstValueWhoseNameMatchesExactly) {
    EXPECT_EQ(fromName(shadeNames, u"light"), Shade::Light);
    EXPECT_EQ(fromName(shadeNames, u"dark"), Shade::Dark);
    // Matching neither folds case nor trims blanks.
    for (const QString& other : {QStringLiteral("Light"), QStringLiteral("dark "), QStringLiteral("")})
        EXPECT_EQ(fromName(shadeNames, other), std::nullopt) << other.toStdString();
}

} // namespace
