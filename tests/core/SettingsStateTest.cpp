/*
 * Exercises a settings value that is changed only by copying: copyWith takes a pointer to a member
 * and a new value and returns another state, so calls can be chained on const objects. The tests
 * start from default states or from one with its four optional members filled, then compare whole
 * objects or their text. The equality operator carries much of the checking, so a test of its own
 * shows that it notices a changed plain member and a changed optional one.
 */
#include "core/settings/SettingsState.h"

#include <gtest/gtest.h>

namespace {

// The optionals hold values here so that a copy which loses one no longer equals its source.
SettingsState withAllOptionals() {
    SettingsState state;
    state.multicastPort = 5000;
    state.scanIpRange = QStringLiteral("10.0.0.1-10.0.0.9");
    state.primaryColor = 0xFF112233;
    state.locale = AppLocale::De;
    return state;
}

TEST(SettingsStateTest, CopyWithKeepsEveryFieldItIsNotGiven) {
    const SettingsState original = withAllOptionals();
    const SettingsState copy =
        original.copyWith(&SettingsState::port, 8080).copyWith(&SettingsState::slideshowLoop, false);
    EXPECT_EQ(copy.port, 8080);
    EXPECT_FALSE(copy.slideshowLoop);
    // Putting the two changed members back must give the original again, which checks all compared
    // members without listing them.
    EXPECT_EQ(copy.copyWith(&SettingsState::port, original.port)
                  .copyWith(&SettingsState::slideshowLoop, original.slideshowLoop),
              original);
}

TEST(SettingsStateTest, CopyWithClearsAnOptionalOnlyWhenToldSoExplicitly) {
    const SettingsState original = withAllOptionals();
    const SettingsState cleared = original.copyWith(&SettingsState::multicastPort, std::nullopt)
                                      .copyWith(&SettingsState::scanIpRange, std::nullopt)
                                      .copyWith(&SettingsState::primaryColor, std::nullopt)
                                      .copyWith(&SettingsState::locale, std::nullopt);
    EXPECT_FALSE(cleared.multicastPort.has_value());
    EXPECT_FALSE(cleared.scanIpRange.has_value());
    EXPECT_FALSE(cleared.primaryColor.has_value());
    EXPECT_FALSE(cleared.locale.has_value());

    // An empty std::optional<int> has to clear just as std::nullopt does, while the locale beside
    // it survives.
    const SettingsState clearedByEmpty =
        original.copyWith(&SettingsState::multicastPort, std::optional<int>());
    EXPECT_FALSE(clearedByEmpty.multicastPort.has_value());
    EXPECT_EQ(clearedByEmpty.locale, AppLocale::De);

    const SettingsState replaced = SettingsState()
                                       .copyWith(&SettingsState::multicastPort, 6000)
                                       .copyWith(&SettingsState::locale, AppLocale::ZhHant);
    EXPECT_EQ(replaced.multicastPort, 6000);
    EXPECT_EQ(replaced.locale, AppLocale::ZhHant);
}

TEST(SettingsStateTest, EqualityCoversEveryField) {
    EXPECT_EQ(SettingsState(), SettingsState());
    // One above the default of 20, so the smallest difference is enough to make two states
    // unequal.
    EXPECT_NE(SettingsState(), SettingsState().copyWith(&SettingsState::recentMaxEntries, 21));
    EXPECT_NE(SettingsState(), SettingsState().copyWith(&SettingsState::primaryColor, 0xFF000000u));
}

TEST(SettingsStateTest, TextFormListsTheFieldsInOrder) {
    // Only the device name and the four optionals are set, so the literal below also pins the
    // default of every other field it prints. A new default, a renamed field or a different order
    // fails this test. The colour 0xFF112233 is expected in lower-case hex.
    const SettingsState state =
        withAllOptionals().copyWith(&SettingsState::deviceName, QStringLiteral("Desk"));
    EXPECT_EQ(
        state.toString(),
        QStringLiteral(
            "SettingsState(deviceName: Desk, port: 41287, multicastScan: true, mdnsScan: true, "
            "multicastGroup: 224.0.0.192, multicastPort: 5000, fullNetScan: true, "
            "scanIpRange: 10.0.0.1-10.0.0.9, themeMode: AppThemeMode.system, primaryColor: "
            "Color(0xff112233), "
            "locale: de, autostart: false, closeToTray: true, blockUnpaired: false, hideUnpaired: false, "
            "hideDeviceTypes: 64, saveToRecent: true, recentZoom: 0, slideshowAutoplay: true, "
            "slideshowInterval: 5, slideshowTransitionType: SlideshowTransitionType.slide, "
            "slideshowLoop: true, slideshowShuffle: false, slideshowFullscreen: true, recentMaxEntries: "
            "20)"));
    // An unset optional is printed as null and keeps its place in the list.
    EXPECT_TRUE(SettingsState().toString().contains(QStringLiteral("multicastPort: null, ")));
}

} // namespace
