/*
 * Tests the accent colour page and two settings toggles against a test world that holds a
 * container and a preference store. The page writes an optional colour: a stored value wins, and
 * an absent one means following the system, with a fixed default when the system offers no colour.
 * Picks, toggles and cancels are each awaited before the store is checked, because they finish
 * asynchronously.
 */
#include "core/settings/PreferenceKeys.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "support/WaitFor.h"
#include "ui/SettingsTestWorld.h"
#include "ui/settings/AccentColorPageController.h"
#include "ui/settings/SettingsToggles.h"

#include <gtest/gtest.h>

namespace {

using settings_test::SettingsTestWorld;

// Differs from the default 0xFFB63CCB, so a check can tell which of the two sources supplied the
// colour.
constexpr QRgb systemAccent = 0xFF3366AA;

TEST(SettingsAccentColorTest, theColourInEffectIsTheSettingElseTheSystemsElseTheDefault) {
    SettingsTestWorld withSystem(SystemColors{systemAccent});
    AccentColorPageController page(withSystem.accentColorPage());
    EXPECT_EQ(page.colorInEffect(), systemAccent);
    EXPECT_TRUE(page.followsSystemColor());
    test::waitFor(page.pick(0xFF00AA00));
    EXPECT_EQ(page.colorInEffect(), 0xFF00AA00u);
    EXPECT_FALSE(page.followsSystemColor());

    SettingsTestWorld withoutSystem;
    EXPECT_EQ(AccentColorPageController(withoutSystem.accentColorPage()).colorInEffect(), 0xFFB63CCBu);
}

TEST(SettingsAccentColorTest, cancelRestoresTheSettingThePageOpenedWith) {
    // Opened while following the system colour: cancel follows it again.
    SettingsTestWorld dynamic(SystemColors{systemAccent});
    AccentColorPageController fromNone(dynamic.accentColorPage());
    int changes = 0;
    QObject::connect(&fromNone, &AccentColorPageController::colorChanged, [&changes] { ++changes; });
    test::waitFor(fromNone.pick(0xFF112233));
    test::waitFor(fromNone.pick(0xFF445566));
    test::waitFor(fromNone.toggleSystemColor());
    test::waitFor(fromNone.toggleSystemColor());
    // The first toggle dropped the picked 0xFF445566 to follow the system, and the second stored
    // the default. Neither the last pick nor the system accent comes back.
    EXPECT_EQ(dynamic.stored(PreferenceKey::primaryColor), PreferenceValue(qint64(0xFFB63CCB)));
    // Two picks and two toggles make four signals; cancel comes after this check and is not
    // counted.
    EXPECT_EQ(changes, 4);
    test::waitFor(fromNone.cancel());
    // Cancel goes back past all four edits to the state at opening, where nothing was stored, so
    // it removes the entry instead of writing a colour.
    EXPECT_EQ(dynamic.stored(PreferenceKey::primaryColor), std::nullopt);
    EXPECT_EQ(dynamic.container->get(settingsProvider).state().primaryColor, std::nullopt);

    // Opened on a chosen colour: cancel puts that colour back.
    SettingsTestWorld chosen;
    // Seeding has to precede the page's construction, since the page takes its initial colour, the
    // one cancel returns to, from the setting at that moment.
    chosen.store->seed(PreferenceKey::primaryColor, qint64(0xFF123456));
    AccentColorPageController fromColour(chosen.accentColorPage());
    EXPECT_EQ(fromColour.initialColor(), 0xFF123456u);
    test::waitFor(fromColour.toggleSystemColor());
    EXPECT_EQ(chosen.stored(PreferenceKey::primaryColor), std::nullopt);
    test::waitFor(fromColour.cancel());
    EXPECT_EQ(chosen.stored(PreferenceKey::primaryColor), PreferenceValue(qint64(0xFF123456)));
}

TEST(SettingsAccentColorTest, theSystemColourSwitchTogglesBetweenFollowingAndTheDefault) {
    SettingsTestWorld world;
    AccentColorPageController page(world.accentColorPage());
    test::waitFor(page.toggleSystemColor());
    EXPECT_EQ(world.stored(PreferenceKey::primaryColor), PreferenceValue(qint64(0xFFB63CCB)));
    test::waitFor(page.toggleSystemColor());
    EXPECT_EQ(world.stored(PreferenceKey::primaryColor), std::nullopt);
    // Following means that no colour is stored; it holds even in this world, which was given no
    // system colour.
    EXPECT_TRUE(page.followsSystemColor());
}

TEST(SettingsTogglesTest, theDeviceTypeFilterStoresTheWholeSetAndZoomFlips) {
    SettingsTestWorld world;
    const std::shared_ptr<SettingsNotifier> settings = world.container->read(settingsProvider);

    test::waitFor(toggleHiddenDeviceType(settings, DeviceType::Linux));
    // Each device type is one bit: Linux is 16 and ThisDevice 64. ThisDevice is hidden before
    // anything is stored, so hiding Linux must write 64 + 16 = 80; storing 16 alone would lose the
    // default.
    EXPECT_EQ(world.stored(PreferenceKey::hideDeviceTypes), PreferenceValue(qint64(64 + 16)));
    test::waitFor(toggleHiddenDeviceType(settings, DeviceType::ThisDevice));
    EXPECT_EQ(world.stored(PreferenceKey::hideDeviceTypes), PreferenceValue(qint64(16)));
    // Decoding 81 gives the types in ascending bit order, and the list comparison depends on that
    // order.
    EXPECT_EQ(hiddenDeviceTypesOf(1 + 16 + 64),
              (QList<DeviceType>{DeviceType::Android, DeviceType::Linux, DeviceType::ThisDevice}));

    test::waitFor(toggleRecentZoom(settings));
    EXPECT_EQ(world.stored(PreferenceKey::recentZoom), PreferenceValue(qint64(1)));
    test::waitFor(toggleRecentZoom(settings));
    // Switching zoom off stores an explicit 0, unlike the colour toggle, which removes its entry.
    EXPECT_EQ(world.stored(PreferenceKey::recentZoom), PreferenceValue(qint64(0)));
}

} // namespace
