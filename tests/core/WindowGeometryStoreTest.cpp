/*
 * Checks how window geometry is stored and read back. The store gets its data through three
 * functions: read the JSON text, read one legacy number, and write new text. Most tests back these
 * with a map, while the last one goes through the persistence service and a fake preference store.
 * A save can be guarded by a test against the current displays, and some tests connect the store
 * to the code that places the window or watches it for changes.
 */
#include "core/window/WindowGeometryStore.h"
#include "core/settings/PersistenceService.h"
#include "core/window/RootWindowState.h"
#include "core/window/ScreenLayout.h"
#include "core/window/WindowPlacement.h"
#include "core/window/WindowProviders.h"
#include "support/FakeClock.h"
#include "support/FakePreferenceStore.h"
#include "support/FakeUiLanguage.h"
#include "support/FakeWindowFrame.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace std::chrono_literals;

namespace {

// A single 1920 x 1080 display whose usable area starts 32 pixels down: 32 + 1048 = 1080.
class OneDisplay : public ScreenLayout {
public:
    QList<DisplayArea> displays() const override { return {display}; }
    std::optional<DisplayArea> primaryDisplay() const override { return display; }
    QPoint cursorPosition() const override { return {}; }

    DisplayArea display{{0, 0, 1920, 1080}, {0, 32, 1920, 1048}};
};

// Settings kept in a map, written the way the settings store writes them.
class WindowGeometryStoreTest : public ::testing::Test {
protected:
    // A missing key is reported as std::nullopt, not as an empty text or zero, because the store
    // treats absent and present values differently. The functions point at the fixture's members
    // and read them at each call, so tests can fill the map later.
    WindowGeometryStore::Access access() {
        return {[this]() -> std::optional<QString> {
                    if (!values_.contains(QStringLiteral("window_dimensions")))
                        return std::nullopt;
                    return values_.value(QStringLiteral("window_dimensions"));
                },
                [this](const QString& key) -> std::optional<double> {
                    if (!values_.contains(key))
                        return std::nullopt;
                    return values_.value(key).toDouble();
                },
                [this](QString text) -> QCoro::Task<> {
                    // The map is updated before the task is returned, so a read right after a
                    // write sees the new text.
                    writes_ << text;
                    values_.insert(QStringLiteral("window_dimensions"), text);
                    return done();
                }};
    }
    static QCoro::Task<> done() { co_return; }

    QHash<QString, QString> values_;
    QStringList writes_;
    std::shared_ptr<OneDisplay> screens_ = std::make_shared<OneDisplay>();
    // Members are initialised in the order of declaration, so the display list must stand above
    // the store that receives it.
    WindowGeometryStore store_{access(), screens_};
};

TEST_F(WindowGeometryStoreTest, savesOnlyACornerThatIsOnADisplay) {
    // The first corner lies inside the usable area. The second has y = 10, above the area's start
    // at 32, and the third has x = -400, left of the display.
    test::waitFor(store_.saveIfVisible({100, 50}, {820, 680}));
    test::waitFor(store_.saveIfVisible({100, 10}, {820, 680}));
    test::waitFor(store_.saveIfVisible({-400, 50}, {820, 680}));
    EXPECT_EQ(writes_, QStringList{QStringLiteral(R"({"x":100.0,"y":50.0,"width":820.0,"height":680.0})")});
    // write() itself does not ask.
    test::waitFor(store_.write({-400, 50}, {820, 680}));
    EXPECT_EQ(writes_.size(), 2);
}

TEST_F(WindowGeometryStoreTest, aGeometryRoundTripDoesNotDrift) {
    const WindowPlacement first{{1000, 720}, QPoint(300, 200)};
    WindowPlacement placement = first;
    // Each pass plays one stop and one start: write the geometry, read it, place the window, and
    // use the result as the next input. An offset of even one pixel would add up to five.
    for (int start = 0; start < 5; ++start) {
        test::waitFor(store_.write({double(placement.position->x()), double(placement.position->y())},
                                   {double(placement.size.width()), double(placement.size.height())}));
        placement = placeMainWindow(store_.read(), *screens_);
    }
    EXPECT_EQ(placement, first);
}

TEST_F(WindowGeometryStoreTest, legacyKeysAreReadButNeverWritten) {
    values_.insert(QStringLiteral("window_width"), QStringLiteral("900"));
    values_.insert(QStringLiteral("window_height"), QStringLiteral("700"));
    // Width and height are enough for a size; without the two position keys the position stays
    // empty.
    EXPECT_EQ(store_.read(), (StoredWindowDimensions{WindowSize{900, 700}, std::nullopt}));
    test::waitFor(store_.write({10, 40}, {500, 600}));
    // Once the JSON text exists it takes precedence, though the legacy width is still 900.
    EXPECT_EQ(store_.read(), (StoredWindowDimensions{WindowSize{500, 600}, WindowPosition{10, 40}}));
    EXPECT_EQ(values_.value(QStringLiteral("window_width")), QStringLiteral("900"));
}

TEST_F(WindowGeometryStoreTest, aWindowMovedOffEveryDisplayIsNotSavedThere) {
    FakeClock clock;
    auto frame = std::make_shared<FakeWindowFrame>();
    RootWindowState state(frame, clock, [this](WindowPosition position, WindowSize size) {
        return store_.saveIfVisible(position, size);
    });
    // Each move is followed by the full 300 ms, so it reaches the store as a save of its own. The
    // corners at x = 2500 and x = -900 lie outside 0 to 1920, and the store drops them without
    // touching the last good text.
    frame->move({200, 100});
    clock.advance(300ms);
    frame->move({2500, 100});
    clock.advance(300ms);
    frame->move({-900, 400});
    clock.advance(300ms);
    EXPECT_EQ(writes_, QStringList{QStringLiteral(R"({"x":200.0,"y":100.0,"width":820.0,"height":680.0})")});
}

// Through the settings store itself: the text it keeps and the legacy numbers in either form.
TEST(WindowGeometryInTheSettingsStore, readsAndWritesWindowDimensionsAndReadsTheLegacyKeys) {
    auto preferences = std::make_shared<FakePreferenceStore>();
    // The seeds mix an integer, a numeric text and a text that is no number, since the legacy
    // values may have either type.
    preferences->seed(QStringLiteral("window_width"), qint64(900));
    preferences->seed(QStringLiteral("window_height"), QStringLiteral("700.5"));
    preferences->seed(QStringLiteral("window_pos_x"), QStringLiteral("left"));
    preferences->seed(QStringLiteral("window_pos_y"), qint64(25));
    auto persistence = std::make_shared<PersistenceService>(preferences, std::make_shared<FakeUiLanguage>());
    WindowGeometryStore store(windowGeometryAccess(persistence), std::make_shared<OneDisplay>());

    // The text "700.5" is read as a number, but "left" is not one. Without a usable x the whole
    // position is dropped, even though y is present.
    EXPECT_EQ(store.read(), (StoredWindowDimensions{WindowSize{900, 700.5}, std::nullopt}));
    EXPECT_EQ(persistence->getLegacyWindowNumber(QStringLiteral("window_pos_y")), 25.0);
    EXPECT_EQ(persistence->getLegacyWindowNumber(QStringLiteral("port")), std::nullopt);

    test::waitFor(store.saveIfVisible({40, 60}, {1024, 768}));
    // The save makes exactly one change, so the legacy keys are neither rewritten nor removed.
    EXPECT_EQ(preferences->changes(), QStringList{QStringLiteral("write window_dimensions")});
    EXPECT_EQ(preferences->value(QStringLiteral("window_dimensions")),
              PreferenceValue(QStringLiteral(R"({"x":40.0,"y":60.0,"width":1024.0,"height":768.0})")));
    EXPECT_EQ(store.read(), (StoredWindowDimensions{WindowSize{1024, 768}, WindowPosition{40, 60}}));
    EXPECT_EQ(preferences->value(QStringLiteral("window_width")), PreferenceValue(qint64(900)));
}

} // namespace
