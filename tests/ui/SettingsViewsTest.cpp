/*
 * Operates the settings pages through the real QML in a window, with synthetic clicks, keys and
 * pointer moves. The fixture connects the world's container to the root view, pushes the settings
 * page and waits until it takes input. A test then finds items by object name, acts on them, and
 * polls with processEventsUntil, because dialogs, transitions and writes finish in later turns of
 * the event loop. Results are read from the store, the settings state or the items themselves.
 */
#include "core/navigator/AppNavigatorProvider.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "network/server/ServerProvider.h"
#include "support/EventLoopWait.h"
#include "support/QtWarningCapture.h"
#include "support/WaitFor.h"
#include "ui/SettingsTestWorld.h"
#include "ui/fixtures/OpenToolTip.h"
#include "ui/home/HomeProviders.h"
#include "ui/home/NavigatorHomeScreens.h"
#include "ui/home/QmlStartScreenSingleton.h"
#include "ui/home/StartScreenController.h"
#include "ui/kit/KitProviders.h"
#include "ui/kit/PageNavigator.h"
#include "ui/kit/SlideshowPickers.h"
#include "ui/root/QmlNavigatorSingleton.h"
#include "ui/root/QmlThemeSingleton.h"
#include "ui/root/RootApp.h"
#include "ui/settings/QmlSettingsScreensSingleton.h"
#include "ui/settings/SettingsScreens.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using settings_test::SettingsTestWorld;

// The settings tab pushed as a page of its own in the real root view, offscreen, used as a user would.
class SettingsViewsTest : public ::testing::Test {
protected:
    // The order matters: the singletons' instances are set before setSource loads the QML that
    // uses them, and the window is exposed before a page is pushed and input is sent.
    SettingsViewsTest() {
        QmlThemeSingleton::setInstance(&root_.theme());
        QmlNavigatorSingleton::setInstance(&root_.navigatorView());
        QmlSettingsScreensSingleton::setInstance(&screens_);
        // The home page under the pushed one, its welcome pages done.
        test::waitFor(startScreen_.completeWelcome());
        QmlStartScreenSingleton::setInstance(&startScreen_);
        window_.setResizeMode(QQuickView::SizeRootObjectToView);
        // Tall enough for every row the tests press without scrolling.
        window_.resize(600, 1800);
        window_.setSource(QUrl(u"qrc:/Vistrela/RootView.qml"_s));
        window_.show();
        processEventsUntil([this] { return window_.isExposed(); });
        pages().openWithController(u"HomeStandalonePage.qml"_s,
                                   screens_.makeStandalonePage(HomeTab::Settings), {{u"tab"_s, 3}});
        // The stack takes no input until the page's entry has ended.
        processEventsUntil([this] {
            return item("networkRow") != nullptr &&
                   !window_.rootObject()->findChild<QObject*>(u"pageStack"_s)->property("busy").toBool();
        });
    }
    // Takes the pushed pages down while the window and the controllers behind them still exist;
    // the members are destroyed after this body.
    ~SettingsViewsTest() override { pages().popToFirst(); }

    PageNavigator& pages() { return world_.container->get(pageNavigatorProvider); }
    // The shown item of that name, popups' items too: the home page below the pushed one has its own
    // settings tab.
    QQuickItem* item(const char* name) { return shownItem(window_.contentItem(), QString::fromLatin1(name)); }
    // Searches depth first and returns the first match, or null. A hidden item is skipped together
    // with everything below it, which keeps covered pages out of the result.
    static QQuickItem* shownItem(QQuickItem* under, const QString& name) {
        for (QQuickItem* child : under->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->objectName() == name)
                return child;
            if (QQuickItem* found = shownItem(child, name))
                return found;
        }
        return nullptr;
    }
    // Waits for a popup (a dialog) of that name to be open.
    QObject* openPopup(const char* name) {
        // Searches QObject children, as a Qt Quick popup is not an item and item() cannot find it.
        // The lookup is repeated in each round because the popup is created some time after the
        // click.
        QObject* found = nullptr;
        processEventsUntil([&] {
            found = window_.contentItem()->findChild<QObject*>(QString::fromLatin1(name));
            return found && found->property("opened").toBool();
        });
        return found;
    }
    // Clicks the centre of the item, converted to window coordinates. The assertion leaves this
    // function alone, so a test that needs the click to have happened must check its effect.
    void click(QQuickItem* target) {
        ASSERT_NE(target, nullptr);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window_, Qt::LeftButton, {}, centre.toPoint());
    }

    // The members below take their parts from this world's container, so it comes first and is
    // destroyed last.
    SettingsTestWorld world_;
    RootApp root_{{world_.container->read(settingsProvider), std::nullopt,
                   world_.container->read(appNavigatorProvider),
                   world_.container->read(pageNavigatorProvider), world_.container->read(dialogHostProvider),
                   world_.container->read(snackBarsProvider), nullptr, nullptr}};
    SettingsScreens screens_{world_.screens()};
    NavigatorHomeScreens homeScreens_{{world_.container->read(pageNavigatorProvider),
                                       world_.container->read(dialogHostProvider), nullptr, nullptr}};
    StartScreenController startScreen_{{
        .persistence = world_.container->read(persistenceProvider),
        .home = {world_.container->read(homeTabProvider), world_.container->read(homeStartedProvider),
                 world_.container->read(serverProvider), world_.container->read(settingsProvider),
                 world_.container->read(appNavigatorProvider), &homeScreens_,
                 [](bool) -> QCoro::Task<> { return noQuickScan(); }},
        .screens = nullptr,
        .rebuildTray = [] {},
        .devices = nullptr,
        .showTab = nullptr,
    }};

    // Ends at once, so that starting the home part sets off no scan.
    static QCoro::Task<> noQuickScan() { co_return; }
    // Last on purpose: it is destroyed first, before the controllers and singletons' objects its
    // QML refers to.
    QQuickView window_;
};

// Follows a typed value from the keyboard through the dialog to the store, with Enter instead of a
// button as confirmation.
TEST_F(SettingsViewsTest, theNetworkDialogStoresWhatWasTypedWhenEnterIsPressed) {
    click(item("networkRow"));
    ASSERT_NE(openPopup("networkSettingsDialog"), nullptr);
    auto* port = item("portField");
    ASSERT_NE(port, nullptr);
    // Key events go to the item with active focus, so without this the typed digits would miss the
    // field.
    port->forceActiveFocus();
    // Selects the existing port, so that the first key replaces it instead of adding to it.
    QTest::keyClick(&window_, Qt::Key_A, Qt::ControlModifier);
    // The x must be refused by the field: of the six keys, five remain and give 50001.
    for (const char key : {'5', 'x', '0', '0', '0', '1'})
        QTest::keyClick(&window_, key);
    QTest::keyClick(&window_, Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([this] { return world_.stored(PreferenceKey::port).has_value(); }));
    EXPECT_EQ(world_.stored(PreferenceKey::port), PreferenceValue(qint64(50001)));
    // The id is 1 because this is the first dialog of a fresh world.
    EXPECT_TRUE(processEventsUntil([this] { return !world_.container->get(dialogHostProvider).isOpen(1); }));
}

// The choice takes effect before the dialog is confirmed, so cancelling has to undo a change
// already made.
TEST_F(SettingsViewsTest, aSwatchIsStoredAtOnceAndCancelPutsTheOldColourBack) {
    click(item("accentRow"));
    QObject* dialog = openPopup("accentColorPage");
    ASSERT_NE(dialog, nullptr);
    // Purple, the palette's third swatch.
    click(item("swatch2"));
    ASSERT_TRUE(processEventsUntil(
        [this] { return world_.container->get(settingsProvider).state().primaryColor == 0xFF9C27B0u; }));
    click(item("accentCancel"));
    // No colour was chosen before, so undoing means an empty setting, not some default colour
    // stored in its place.
    ASSERT_TRUE(processEventsUntil(
        [this] { return !world_.container->get(settingsProvider).state().primaryColor.has_value(); }));
}

// Resting the pointer on a swatch names its colour; an accent swatch is its colour's accent.
TEST_F(SettingsViewsTest, theSwatchesTellTheirColoursNames) {
    click(item("accentRow"));
    ASSERT_NE(openPopup("accentColorPage"), nullptr);
    for (const std::pair<const char*, QString>& swatch :
         {std::pair{"swatch3", u"Deep purple"_s}, {"swatch19", u"Red accent"_s}}) {
        QQuickItem* target = item(swatch.first);
        ASSERT_NE(target, nullptr) << swatch.first;
        // The tooltip depends on hovering, so the pointer is moved there without a click. It may
        // open after a delay, hence the polling below.
        QTest::mouseMove(&window_, target->mapToScene({target->width() / 2, target->height() / 2}).toPoint());
        EXPECT_TRUE(processEventsUntil([&] { return toolTipOpen(window_.contentItem(), swatch.second); }))
            << swatch.first;
    }
    click(item("accentCancel"));
}

// The interval dialog opens within 3 to 60 s whatever it is given (a show's interval from another device
// may lie outside), and its buttons stop at either end.
TEST_F(SettingsViewsTest, theIntervalDialogOpensWithinItsRangeAndItsButtonsStopAtTheEnds) {
    // One row for either end of the range: 2 is raised to 3 and can then go up to 4, while 90 is
    // lowered to 60 and can then go down to 59.
    const struct {
        int given;
        int shown;
        const char* towardsTheEnd;
        const char* away;
        int awayValue;
    } cases[] = {{2, 3, "intervalDecrease", "intervalIncrease", 4},
                 {90, 60, "intervalIncrease", "intervalDecrease", 59}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // The task stays suspended while the test works the dialog, and gives its value after the
        // Set button.
        QCoro::Task<std::optional<int>> picking =
            pickSlideshowInterval(pickerDialogsOn(world_.container->read(dialogHostProvider)), c.given);
        // A QPointer turns null when the dialog is deleted, which is what the end of the round
        // waits for.
        QPointer<QObject> dialog = openPopup("intervalPickerDialog");
        ASSERT_NE(dialog, nullptr);
        const auto shows = [&](int value) {
            return item("intervalValue")->property("text").toString() == QString::number(value);
        };
        EXPECT_TRUE(shows(c.shown));
        EXPECT_FALSE(item(c.towardsTheEnd)->isEnabled());
        // Pressing the disabled button must leave the value at the limit.
        click(item(c.towardsTheEnd));
        EXPECT_TRUE(shows(c.shown));

        click(item(c.away));
        ASSERT_TRUE(processEventsUntil([&] { return shows(c.awayValue); }));
        // One step away from the end must enable the button again, and the step back must disable
        // it once more.
        EXPECT_TRUE(item(c.towardsTheEnd)->isEnabled());
        click(item(c.towardsTheEnd));
        ASSERT_TRUE(processEventsUntil([&] { return shows(c.shown); }));
        EXPECT_FALSE(item(c.towardsTheEnd)->isEnabled());

        click(item("intervalSet"));
        // A dismissed picker would give an empty optional, so this also proves that Set returned
        // the value shown.
        EXPECT_EQ(test::waitFor(std::move(picking)), c.shown);
        // Waits for the old dialog to be gone, or the next round could find it under the same
        // name.
        ASSERT_TRUE(processEventsUntil([&] { return dialog.isNull(); }));
    }
}

// In a right-to-left language a row of the language list mirrors as a whole: its radio button at the
// right, its name right beside it, whichever direction the name is written in.
TEST_F(SettingsViewsTest, theLanguageListsNamesStandBesideTheirButtonsRightToLeft) {
    // The layout direction belongs to the whole application, so it is set before the list opens
    // and set back at the end for the tests that follow.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    click(item("languageRow"));
    ASSERT_TRUE(processEventsUntil([&] { return item("language_en") != nullptr; }));
    // The rows mix names written left to right with an Arabic one, as the alignment must not
    // depend on the script.
    for (const char* row : {"language_system", "language_en", "language_ar"}) {
        SCOPED_TRACE(row);
        QQuickItem* choice = item(row);
        ASSERT_NE(choice, nullptr);
        auto* indicator = choice->property("indicator").value<QQuickItem*>();
        auto* name = choice->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(indicator, nullptr);
        ASSERT_NE(name, nullptr);
        // The position is relative to the row, so a value beyond half its width means the right
        // side.
        EXPECT_GT(indicator->x(), choice->width() / 2);
        // The effective alignment includes mirroring, whereas the plain property would still give
        // the side that was set.
        EXPECT_EQ(name->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
    }
    click(item("languageCancel"));
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// The depth counts the home page, the settings page above it and the log page, which makes three.
// Escape must take away the log page alone and leave two.
TEST_F(SettingsViewsTest, theLogRowPushesTheLogPageWhichShowsAnEmptyLog) {
    click(item("networkLogRow"));
    // The item is looked up again in each round and may be null until the page has been created.
    ASSERT_TRUE(processEventsUntil([this] { return item("logEmpty") && item("logEmpty")->isVisible(); }));
    EXPECT_EQ(pages().depth(), 3);
    QTest::keyClick(&window_, Qt::Key_Escape);
    EXPECT_TRUE(processEventsUntil([this] { return pages().depth() == 2; }));
}

} // namespace
