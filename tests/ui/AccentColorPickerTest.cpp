/*
 * Drives the accent colour page as a user would, by dragging, typing, copying and pasting, and
 * checks what reaches the settings store. Writes finish through the event loop and the drag pause
 * runs on the fake clock, so the tests process events after a change and advance the clock to end
 * a pause. The last test checks the swatch table and its English labels.
 */
#include "core/settings/PreferenceKeys.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "i18n/TextCatalogLoading.h"
#include "ui/SettingsTestWorld.h"
#include "ui/settings/AccentColorPageController.h"
#include "ui/settings/MaterialSwatch.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using settings_test::SettingsTestWorld;

TEST(AccentColorPickerTest, aDragStoresItsFirstColourAtOnceAndTheLastOneAfterThePause) {
    SettingsTestWorld world;
    AccentColorPageController page(world.screens().settingsTab.accentColorPage);
    // Drops whatever was recorded during set-up, so the counts below cover the drags alone.
    world.store->forgetChanges();
    page.drag(QColor(0xFF102030));
    page.drag(QColor(0xFF112233));
    page.drag(QColor(0xFF445566));
    QCoreApplication::processEvents();
    // One write for three drags: the first colour went through at once, and the other two are held
    // until the interval has passed.
    EXPECT_EQ(world.store->changes(), QStringList{u"write primary_color"_s});
    EXPECT_EQ(page.hexCode(), u"102030"_s);

    world.clock->advance(AccentColorPageController::dragInterval);
    QCoreApplication::processEvents();
    // The colour is stored as a 64-bit number because 0xFF445566, with its alpha byte, does not
    // fit a signed 32-bit one.
    EXPECT_EQ(world.stored(PreferenceKey::primaryColor), PreferenceValue(qint64(0xFF445566)));
    // Two writes in all, so the middle colour 112233 was replaced while waiting and never stored.
    EXPECT_EQ(world.store->changes().size(), 2);

    // Cancelled while a drag waits: the waiting colour does not come after the restored one.
    page.drag(QColor(0xFF778899));
    page.restore();
    // Runs out the pause, the moment at which a colour still waiting would be written.
    world.clock->advance(AccentColorPageController::dragInterval);
    QCoreApplication::processEvents();
    EXPECT_EQ(world.container->get(settingsProvider).state().primaryColor, page.initialColor());
}

TEST(AccentColorPickerTest, aCodeIsSixHexadecimalDigitsWithOrWithoutHash) {
    struct Case {
        QString code;
        std::optional<QRgb> color;
    };
    // Letter case and surrounding spaces do not matter, and the alpha is filled in as FF. At most
    // one hash is accepted, so "##123456" fails, as do five or seven digits and an empty code.
    for (const Case& row :
         {Case{u"B63CCB"_s, 0xFFB63CCB}, Case{u"#b63ccb"_s, 0xFFB63CCB}, Case{u" 12ab3C "_s, 0xFF12AB3C},
          Case{u"12345"_s, std::nullopt}, Case{u"GGGGGG"_s, std::nullopt}, Case{u"#1234567"_s, std::nullopt},
          Case{u"##123456"_s, std::nullopt}, Case{QString(), std::nullopt}})
        EXPECT_EQ(AccentColorPageController::colorOfHexCode(row.code), row.color) << row.code.toStdString();
}

TEST(AccentColorPickerTest, theCodeIsCopiedAndAPastedCodeIsChosen) {
    SettingsTestWorld world;
    AccentColorPageController page(world.screens().settingsTab.accentColorPage);
    page.copyHexCode();
    // Copied in upper case and without the hash.
    EXPECT_EQ(world.desktop->copied, QStringList{u"B63CCB"_s});
    world.desktop->clipboard = u"#00AA00"_s;
    EXPECT_TRUE(page.pasteHexCode());
    // The clock is not advanced, so a pasted colour must be stored without waiting for the drag
    // interval.
    QCoreApplication::processEvents();
    EXPECT_EQ(world.stored(PreferenceKey::primaryColor), PreferenceValue(qint64(0xFF00AA00)));
    world.desktop->clipboard = u"not a colour"_s;
    EXPECT_FALSE(page.pasteHexCode());
    // A rejected paste leaves the colour chosen before it.
    EXPECT_EQ(page.hexCode(), u"00AA00"_s);
}

TEST(AccentColorPickerTest, thePaletteHoldsThePrimaryAndAccentSwatchesWithTheirShades) {
    const QList<MaterialSwatch>& swatches = materialSwatches();
    // 19 primary swatches with ten shades each, then 16 accent swatches with four. The check is
    // fatal because fixed positions up to 34 are read below.
    ASSERT_EQ(swatches.size(), 35);
    for (qsizetype index = 0; index < swatches.size(); ++index) {
        const MaterialSwatch& swatch = swatches.at(index);
        EXPECT_EQ(swatch.shades.size(), index < 19 ? 10 : 4) << swatch.name.toStdString();
        EXPECT_TRUE(swatch.shades.contains(swatch.main)) << swatch.name.toStdString();
        // Each swatch is named by its own colour: an accent swatch by the colour of its primary one.
        EXPECT_EQ(swatch.accent, index >= 19) << swatch.name.toStdString();
        // `hue` is an index into this same list: for an accent swatch it points at the primary one
        // whose name it extends.
        const MaterialSwatch& primary = swatches.at(swatch.hue);
        EXPECT_EQ(swatch.accent ? primary.name + u"Accent"_s : primary.name, swatch.name);
    }
    EXPECT_EQ(swatches.first().main, 0xFFF44336u);
    // The catalogue is built for English explicitly, so the labels do not depend on the machine's
    // language.
    const TextCatalog english = buildTextCatalog(AppLocale::En);
    // Index 18 is the last primary swatch and 34 the last accent one, so both ends of the split
    // are covered.
    EXPECT_EQ(materialSwatchLabel(swatches.at(18), english), u"Blue grey"_s);
    EXPECT_EQ(materialSwatchLabel(swatches.at(34), english), u"Deep orange accent"_s);
}

} // namespace
