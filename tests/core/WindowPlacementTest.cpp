/*
 * Covers the path from stored window dimensions to a placed window. Stored text is decoded, with
 * the legacy numbers as a fallback; the corner is then tested against the displays, and either the
 * stored geometry or a centred default becomes the placement. The last step applies that placement
 * to a frame. Displays, pointer position and frame are fakes, so each calculation can be checked
 * in exact pixels. Two displays standing side by side serve most of the placement and visibility
 * cases.
 */
#include "core/window/WindowPlacement.h"
#include "core/window/MainWindowSetup.h"
#include "core/window/ScreenLayout.h"
#include "core/window/WindowDimensionsJson.h"
#include "core/window/WindowDimensionsReader.h"

#include "support/FakeWindowFrame.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QHash>

namespace {

// The first display in the list acts as the primary one, and an empty list has none. Unless a test
// says otherwise, the pointer is at 0,0.
class FakeScreens : public ScreenLayout {
public:
    FakeScreens(QList<DisplayArea> displays, QPoint cursor = {})
        : displays_(std::move(displays))
        , cursor_(cursor) {}

    QList<DisplayArea> displays() const override { return displays_; }
    std::optional<DisplayArea> primaryDisplay() const override {
        return displays_.isEmpty() ? std::nullopt : std::optional<DisplayArea>(displays_.first());
    }
    QPoint cursorPosition() const override { return cursor_; }

private:
    QList<DisplayArea> displays_;
    QPoint cursor_;
};

// A 1920 x 1080 display with a 32-pixel panel at the top, and a 1280 x 1024 one to its right.
const DisplayArea laptop{{0, 0, 1920, 1080}, {0, 32, 1920, 1048}};
// Its left edge is the column where the laptop ends, so x = 1920 belongs to this display. It
// reaches up to, but does not include, x = 1920 + 1280 = 3200, and its usable area is the full
// display.
const DisplayArea monitor{{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}};

// --- reading "window_dimensions" ---------------------------------------------------------------------

struct ReadCase {
    // Becomes part of the test's name, so it must be unique in the table and made of characters
    // GoogleTest accepts there.
    const char* name;
    // Without a value, no text was stored at all, which is a different case from a text that
    // cannot be decoded.
    std::optional<QString> text;
    QHash<QString, double> legacy;
    StoredWindowDimensions expected;
};

class ReadTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTable, readsTheJsonTextElseTheLegacyKeys) {
    const ReadCase& c = GetParam();
    const auto legacy = [&c](const QString& key) -> std::optional<double> {
        if (!c.legacy.contains(key))
            return std::nullopt;
        return c.legacy.value(key);
    };
    EXPECT_EQ(readWindowDimensions(c.text, legacy), c.expected);
}

// These numbers differ from those in the JSON texts, so the result shows which source was used.
const QHash<QString, double> allLegacy{{QStringLiteral("window_width"), 900},
                                       {QStringLiteral("window_height"), 700},
                                       {QStringLiteral("window_pos_x"), 15},
                                       {QStringLiteral("window_pos_y"), 25}};

// The text counts as a whole or not at all. With the height missing, the result is 900 x 700 at
// 15,25, not a mix with the text's width of 800. A number written as a string spoils the text in
// the same way. Among the legacy keys, the size needs both halves, while a missing position still
// leaves a usable size.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadTable,
    ::testing::Values(
        ReadCase{"valid",
                 QStringLiteral(R"({"x":10.0,"y":20.5,"width":800.0,"height":600.0})"),
                 allLegacy,
                 {WindowSize{800, 600}, WindowPosition{10, 20.5}}},
        ReadCase{"integersCountAsNumbers",
                 QStringLiteral(R"({"x":-1280,"y":0,"width":640,"height":480})"),
                 {},
                 {WindowSize{640, 480}, WindowPosition{-1280, 0}}},
        ReadCase{"missingHeightUsesLegacy",
                 QStringLiteral(R"({"x":10.0,"y":20.0,"width":800.0})"),
                 allLegacy,
                 {WindowSize{900, 700}, WindowPosition{15, 25}}},
        ReadCase{
            "missingHeightWithoutLegacy", QStringLiteral(R"({"x":10.0,"y":20.0,"width":800.0})"), {}, {}},
        ReadCase{"invalidJson",
                 QStringLiteral(R"({"x":10.0,"y":)"),
                 allLegacy,
                 {WindowSize{900, 700}, WindowPosition{15, 25}}},
        ReadCase{
            "textForANumber", QStringLiteral(R"({"x":"10","y":20.0,"width":800.0,"height":600.0})"), {}, {}},
        ReadCase{"notAnObject", QStringLiteral("[1,2,3,4]"), {}, {}},
        ReadCase{"absent", std::nullopt, {}, {}},
        ReadCase{"legacySizeWithoutPosition",
                 std::nullopt,
                 {{QStringLiteral("window_width"), 900}, {QStringLiteral("window_height"), 700}},
                 {WindowSize{900, 700}, std::nullopt}},
        ReadCase{"legacyHalfAPosition",
                 std::nullopt,
                 {{QStringLiteral("window_pos_x"), 15}, {QStringLiteral("window_width"), 900}},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowDimensionsJson, writesTheKeysInOrderWithFloatingPointNumbers) {
    // The texts are compared character by character, so key order and the ".0" after whole numbers
    // are part of the stored format.
    EXPECT_EQ(encodeWindowDimensions({100, 50}, {820, 680}),
              QStringLiteral(R"({"x":100.0,"y":50.0,"width":820.0,"height":680.0})"));
    EXPECT_EQ(encodeWindowDimensions({-1919.5, 0}, {400.25, 500}),
              QStringLiteral(R"({"x":-1919.5,"y":0.0,"width":400.25,"height":500.0})"));
    // A round trip neither drifts nor rounds.
    const QString text = encodeWindowDimensions({1234, 567}, {987, 654});
    EXPECT_EQ(decodeWindowDimensions(text), (DecodedWindowDimensions{{1234, 567}, {987, 654}}));
    // Encoding the decoded values again must reproduce the very same text, not just equal numbers.
    EXPECT_EQ(
        encodeWindowDimensions(decodeWindowDimensions(text)->position, decodeWindowDimensions(text)->size),
        text);
}

// --- the visibility test -----------------------------------------------------------------------------

TEST(WindowVisibility, onlyTheTopLeftCornerCountsAndTheFarEdgesAreOutside) {
    const QList<DisplayArea> displays{laptop, monitor};
    // The left and top edges of the usable area are inside, the right and bottom ones outside. So
    // 0,32 counts, 1919.5,1079 is the last half pixel of the laptop, and 1920,1023 already lies on
    // the monitor.
    EXPECT_TRUE(isOnVisibleDisplay(WindowPosition{0, 32}, displays));
    EXPECT_TRUE(isOnVisibleDisplay(WindowPosition{1919.5, 1079}, displays));
    EXPECT_TRUE(isOnVisibleDisplay(WindowPosition{1920, 1023}, displays));
    EXPECT_FALSE(isOnVisibleDisplay(WindowPosition{0, 31}, displays)) << "under the panel";
    EXPECT_FALSE(isOnVisibleDisplay(WindowPosition{3200, 10}, displays)) << "exactly on the right edge";
    EXPECT_FALSE(isOnVisibleDisplay(WindowPosition{100, 1080}, displays)) << "exactly on the bottom edge";
    // The laptop ends before x = 1920 and the monitor ends before y = 1024, so neither contains
    // this point.
    EXPECT_FALSE(isOnVisibleDisplay(WindowPosition{1920, 1024}, displays));
    EXPECT_FALSE(isOnVisibleDisplay(WindowPosition{-1, 100}, displays));
    // A missing position is not visible anywhere, and with no displays even a good corner fails.
    EXPECT_FALSE(isOnVisibleDisplay(std::nullopt, displays));
    EXPECT_FALSE(isOnVisibleDisplay(WindowPosition{0, 32}, {}));
}

// --- placement ---------------------------------------------------------------------------------------

TEST(WindowPlacementAtStart, aStoredPlaceOnADisplayComesBackAsItWas) {
    // The pointer is on the laptop while the stored corner is on the monitor: a visible stored
    // place wins over the pointer.
    const FakeScreens screens({laptop, monitor}, {100, 100});
    const StoredWindowDimensions stored{WindowSize{1000, 700}, WindowPosition{2000, 40}};
    EXPECT_EQ(placeMainWindow(stored, screens), (WindowPlacement{{1000, 700}, QPoint(2000, 40)}));
}

TEST(WindowPlacementAtStart, aStoredDisplayThatIsGoneGivesTheDefaultSizeUnderThePointer) {
    // The window was on the monitor, which is no longer connected; the stored size is ignored too.
    const FakeScreens screens({laptop}, {500, 500});
    const StoredWindowDimensions stored{WindowSize{1200, 900}, WindowPosition{2000, 40}};
    // The default size is centred in the usable area, so x = 550 and y = 32 + 184 = 216; the
    // panel's height shifts the window down.
    const int x = (1920 - 820) / 2;
    const int y = 32 + (1048 - 680) / 2;
    EXPECT_EQ(placeMainWindow(stored, screens), (WindowPlacement{{820, 680}, QPoint(x, y)}));
}

TEST(WindowPlacementAtStart, theWindowIsCentredOnTheDisplayUnderThePointerElseThePrimary) {
    // The pointer at x = 2500 selects the monitor, which gives x = 1920 + 230 = 2150 and y = 172,
    // with no panel to add.
    EXPECT_EQ(placeMainWindow({}, FakeScreens({laptop, monitor}, {2500, 300})),
              (WindowPlacement{{820, 680}, QPoint(1920 + (1280 - 820) / 2, (1024 - 680) / 2)}));
    // A pointer outside every display: the primary one.
    EXPECT_EQ(placeMainWindow({}, FakeScreens({laptop, monitor}, {-50, -50})),
              (WindowPlacement{{820, 680}, QPoint((1920 - 820) / 2, 32 + (1048 - 680) / 2)}));
}

TEST(WindowPlacementAtStart, aDisplaySmallerThanTheMinimumStillGetsTheMinimum) {
    // The minimum of 400 x 500 is larger than this display. Centring then gives negative
    // coordinates: (320 - 400) / 2 = -40 and (480 - 500) / 2 = -10.
    const DisplayArea tiny{{0, 0, 320, 480}, {0, 0, 320, 480}};
    const WindowPlacement placement = placeMainWindow({}, FakeScreens({tiny}, {10, 10}));
    EXPECT_EQ(placement.size, QSize(400, 500));
    EXPECT_EQ(placement.position, QPoint(-40, -10));
    EXPECT_EQ(defaultWindowSize(tiny), QSize(400, 500));
    // The default of 820 x 680 is cut down to the display's 700 x 600, which is still above the
    // minimum. The usable area is empty here, so the size must come from the full display
    // rectangle.
    EXPECT_EQ(defaultWindowSize(DisplayArea{{0, 0, 700, 600}, {}}), QSize(700, 600));
    EXPECT_EQ(defaultWindowSize(std::nullopt), QSize(820, 680));
}

TEST(WindowPlacementAtStart, aStoredSizeBelowTheMinimumIsRaisedToIt) {
    // Width and height are both too small, and each is raised to its own minimum; the corner at
    // 10,40 is visible, so the stored geometry is used.
    const StoredWindowDimensions stored{WindowSize{200, 100.4}, WindowPosition{10, 40}};
    EXPECT_EQ(placeMainWindow(stored, FakeScreens({laptop})).size, QSize(400, 500));
}

TEST(WindowPlacementAtStart, aCornerExactlyOnTheRightEdgeIsNotVisible) {
    // With only the laptop connected nothing covers x = 1920, so the stored size is given up along
    // with the position.
    const StoredWindowDimensions stored{WindowSize{900, 600}, WindowPosition{1920, 100}};
    const WindowPlacement placement = placeMainWindow(stored, FakeScreens({laptop}, {10, 10}));
    EXPECT_EQ(placement.size, QSize(820, 680));
    EXPECT_NE(placement.position, QPoint(1920, 100));
}

TEST(WindowPlacementAtStart, withoutPositioningOnlyTheSizeIsKept) {
    // The position is far off the display, but with positioning switched off that does not discard
    // the stored size. The placement then carries no position, and with nothing stored the size is
    // the default.
    const StoredWindowDimensions stored{WindowSize{1000, 700}, WindowPosition{5000, 5000}};
    EXPECT_EQ(placeMainWindow(stored, FakeScreens({laptop}), false),
              (WindowPlacement{{1000, 700}, std::nullopt}));
    EXPECT_EQ(placeMainWindow({}, FakeScreens({laptop}), false), (WindowPlacement{{820, 680}, std::nullopt}));
}

TEST(WindowSetUpAtStart, setsTheMinimumThenTheSizeThenThePosition) {
    FakeWindowFrame frame;
    const StoredWindowDimensions stored{WindowSize{1000, 700}, WindowPosition{2000, 40}};
    setUpMainWindow(stored, FakeScreens({laptop, monitor}), frame);
    // The calls are compared as an ordered list, so setting the size before the minimum, or moving
    // before resizing, fails here.
    EXPECT_EQ(frame.calls, (QStringList{QStringLiteral("minimum 400x500"), QStringLiteral("resize 1000x700"),
                                        QStringLiteral("move 2000,40")}));
}

TEST(WindowSetUpAtStart, withoutPositionsTheSizeIsSetAndThatIsToldOnce) {
    LogCapture log;
    for (int start = 0; start < 2; ++start) {
        // Every start gets a new frame, so whatever remembers that the notice was given cannot
        // live in the frame.
        FakeWindowFrame frame;
        frame.positionable = false;
        setUpMainWindow({WindowSize{1000, 700}, WindowPosition{2000, 40}}, FakeScreens({laptop}), frame);
        EXPECT_EQ(frame.calls,
                  (QStringList{QStringLiteral("minimum 400x500"), QStringLiteral("resize 1000x700")}));
    }
    // Counts records by logger name alone, so any second message from that logger during the two
    // starts would fail the test, whatever its text.
    EXPECT_EQ(std::count_if(log.records().begin(), log.records().end(),
                            [](const LogRecord& record) {
                                return record.loggerName == QStringLiteral("WindowWatcher");
                            }),
              1);
}

} // namespace
