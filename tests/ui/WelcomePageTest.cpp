/*
 * Covers the welcome from the judging of a wheel event to the drawn cards. The button and the
 * wheel request a page animation, the page reports its end, and a further press on the last page
 * runs the finish, which in the start screen stores the flag that keeps the welcome away. The
 * fixture builds the controllers on one settings world, so a test can read what was stored or make
 * the writes fail. Tests that load QML set the theme instance before they create a component.
 */
#include "core/async/Completion.h"
#include "core/locale/AppLocale.h"
#include "core/navigator/AppNavigator.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PersistenceService.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"
#include "network/server/ServerProvider.h"
#include "support/EventLoopWait.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"
#include "ui/QmlTextSections.h"
#include "ui/SettingsTestWorld.h"
#include "ui/home/HomeProviders.h"
#include "ui/home/HomeScreens.h"
#include "ui/home/StartScreenController.h"
#include "ui/kit/KitProviders.h"
#include "ui/root/QmlThemeSingleton.h"
#include "ui/root/RootApp.h"
#include "ui/welcome/LocaleCodeBadge.h"
#include "ui/welcome/WelcomePageController.h"
#include "ui/welcome/WelcomeWheel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

using settings_test::SettingsTestWorld;
using Kind = WelcomeWheelDecision::Kind;

TEST(WelcomeWheel, decidesBetweenThePagerAndThePage) {
    // Pages count from zero and there are three of them. The page inside a decision matters only
    // for GoTo; the other kinds carry 0.
    struct Case {
        bool overPager;
        bool scrolled;
        double dx;
        double dy;
        int page;
        bool animating;
        WelcomeWheelDecision decision;
    };
    // A positive delta leads to the next page here, while handleWheel() takes a negative one for
    // that. In the case 30, -10 the larger dx decides and leads to page 1. In the tie -10, 10 dy
    // decides and also leads to page 1; dx would point before the first page and be ignored.
    const Case cases[] = {
        {true, false, 0, 10, 0, false, {Kind::GoTo, 1}},
        {true, false, 0, -10, 1, false, {Kind::GoTo, 0}},
        {true, false, 0, -10, 0, false, {Kind::Ignore, 0}}, // before the first page
        {true, false, 0, 10, 2, false, {Kind::Ignore, 0}},  // past the last page
        {true, false, 0, 0, 1, false, {Kind::Ignore, 0}},   // no delta
        {true, false, 0, 0, 1, true, {Kind::Ignore, 0}},    // no delta, even while animating
        {true, false, 30, -10, 0, false, {Kind::GoTo, 1}},  // the horizontal axis dominates
        {true, false, -10, 10, 0, false, {Kind::GoTo, 1}},  // a tie goes to the vertical axis
        {true, false, 0, 10, 1, true, {Kind::Consume, 0}},  // swallowed while animating
        {true, false, 0, 10, 2, true, {Kind::Consume, 0}},  // also with no page to go to
        {false, true, 0, 10, 0, false, {Kind::Ignore, 0}},  // the page scrolls instead
        {false, true, 0, 10, 0, true, {Kind::Ignore, 0}},
        {false, false, 0, 10, 0, false, {Kind::GoTo, 1}}, // a page at its top still pages
        {true, true, 0, 10, 0, false, {Kind::GoTo, 1}},   // over the pager it pages even when scrolled
    };
    for (const Case& c : cases) {
        const WelcomeWheelDecision decision =
            decideWelcomeWheel({c.overPager, c.scrolled, c.dx, c.dy, c.page, c.animating, 3});
        EXPECT_EQ(decision, c.decision) << c.overPager << c.scrolled << " " << c.dx << "," << c.dy << " page "
                                        << c.page << " animating " << c.animating;
    }
}

// The start screen over the settings world's in-memory store.
class Welcome : public ::testing::Test {
protected:
    // Each call reads from the same container, so a second start screen built from it sees what
    // the first one stored, as after a restart.
    StartScreenController::Dependencies dependencies() {
        return {
            .persistence = world.container->read(persistenceProvider),
            .home =
                {
                    .homeTab = world.container->read(homeTabProvider),
                    .started = world.container->read(homeStartedProvider),
                    .server = world.container->read(serverProvider),
                    .settings = world.container->read(settingsProvider),
                    .navigator = world.container->read(appNavigatorProvider),
                    .screens = nullptr,
                    .quickScan = [](bool) -> QCoro::Task<> { return noScan(); },
                },
            .screens = nullptr,
            .rebuildTray = [this] { ++trayRebuilds; },
            .devices = nullptr,
            .showTab = nullptr,
        };
    }

    // For a page controller without a start screen: the test supplies the finish itself, and
    // nothing is stored unless that finish does so.
    WelcomePageController::Dependencies welcomeWith(std::function<QCoro::Task<>()> onDone) {
        return {world.container->read(settingsProvider), world.container->read(appNavigatorProvider),
                std::move(onDone), [this] { ++trayRebuilds; }};
    }

    // The root, for the theme that the views read.
    RootApp::Dependencies rootDependencies() {
        // The values are matched by position, so they have to keep the order of the fields.
        return {world.container->read(settingsProvider),
                std::nullopt,
                world.container->read(appNavigatorProvider),
                world.container->read(pageNavigatorProvider),
                world.container->read(dialogHostProvider),
                world.container->read(snackBarsProvider),
                nullptr,
                nullptr};
    }

    // A task that is done as soon as it runs. It also serves as the finish in tests that never
    // reach the last page's button.
    static QCoro::Task<> noScan() { co_return; }

    SettingsTestWorld world;
    int trayRebuilds = 0;
};

TEST_F(Welcome, nextLeadsThroughThePagesAndGetStartedStoresTheFlag) {
    StartScreenController start(dependencies());
    WelcomePageController& welcome = *start.welcome();
    // Has to exist before the first press, or the first request would go unrecorded.
    QSignalSpy animations(&welcome, &WelcomePageController::pageAnimationRequested);
    ASSERT_TRUE(start.showWelcome());

    for (int page = 1; page <= 2; ++page) {
        EXPECT_FALSE(welcome.lastPage());
        welcome.next();
        // A second press during the animation changes nothing.
        welcome.next();
        // Only this report lets the controller take the next press. Each round thus makes two
        // presses but moves one page.
        welcome.pageAnimationFinished();
        EXPECT_EQ(welcome.currentPage(), page);
    }
    // Four presses gave two requests. The second argument is true for the button and false when
    // the wheel turns the page.
    ASSERT_EQ(animations.count(), 2);
    EXPECT_EQ(animations.at(0), (QVariantList{1, true}));
    EXPECT_EQ(animations.at(1), (QVariantList{2, true}));
    EXPECT_TRUE(welcome.lastPage());
    EXPECT_EQ(QmlWelcomeTexts().getStarted(), u"Get started"_s);

    // On the last page the same button finishes instead of turning. The store is written
    // asynchronously, hence the wait.
    welcome.next();
    ASSERT_TRUE(processEventsUntil([&] { return !start.showWelcome(); }));
    EXPECT_EQ(world.stored(PreferenceKey::welcomeCompleted), PreferenceValue(true));
    // A fresh controller reads the flag from the store, so this proves more than the state of the
    // first one.
    EXPECT_FALSE(StartScreenController(dependencies()).showWelcome());
}

TEST_F(Welcome, aSecondFinishWhileTheFirstRunsCallsOnDoneOnce) {
    // A gate that keeps the first finish running until the test releases it.
    auto release = std::make_shared<Completion>();
    int calls = 0;
    WelcomePageController welcome(welcomeWith([&calls, release]() -> QCoro::Task<> {
        ++calls;
        // The gate goes in as a parameter because parameters are copied into the coroutine's
        // frame. A capture would live in the temporary lambda, which is gone before the coroutine
        // resumes.
        return [](std::shared_ptr<Completion> gate) -> QCoro::Task<> { co_await gate->wait(); }(release);
    }));

    welcome.finish();
    EXPECT_TRUE(welcome.busy());
    welcome.finish();
    // The gate is still closed here, so this returns only because a finish during a running one
    // ends at once; waiting for the first would never end.
    test::waitFor(welcome.finishWelcome());
    EXPECT_EQ(calls, 1);

    // Releasing the gate resumes the finish directly, so the controller is free again without a
    // turn of the event loop.
    release->complete();
    EXPECT_FALSE(welcome.busy());
}

TEST_F(Welcome, aFailingFinishIsShownAndTheButtonsWorkAgain) {
    // Set before the finish, so that storing the flag is what fails.
    world.store->failWrites(true);
    StartScreenController start(dependencies());
    LogCapture logs;

    start.welcome()->finish();

    ASSERT_TRUE(processEventsUntil([&] { return !start.welcome()->busy(); }));
    // The flag was not stored, so the welcome has to stay open for another try.
    EXPECT_TRUE(start.showWelcome());
    ASSERT_EQ(world.navigator.errors.size(), 1);
    EXPECT_FALSE(world.navigator.errors.front().isEmpty());
    EXPECT_EQ(logs.count(u"Welcome"_s, u"Finishing the welcome failed"_s), 1);

    // The same controller tries again, which works only if the failure cleared its busy state.
    world.store->failWrites(false);
    start.welcome()->finish();
    ASSERT_TRUE(processEventsUntil([&] { return !start.showWelcome(); }));
}

// A wheel notch is 120 units; a trackpad's small deltas add up to one, and what arrives while the page
// turns belongs to the same swipe.
TEST_F(Welcome, theWheelTurnsOnePagePerNotchAndSwallowsTheRestOfASwipe) {
    WelcomePageController welcome(welcomeWith([]() -> QCoro::Task<> { return noScan(); }));
    QSignalSpy animations(&welcome, &WelcomePageController::pageAnimationRequested);

    // Half a notch: consumed, so the page behind does not scroll, but no page turns until the
    // second half makes 120.
    EXPECT_TRUE(welcome.handleWheel(true, false, 0, -60));
    EXPECT_EQ(animations.count(), 0);
    EXPECT_TRUE(welcome.handleWheel(true, false, 0, -60));
    ASSERT_EQ(animations.count(), 1);
    EXPECT_EQ(animations.at(0), (QVariantList{1, false}));
    // Thirty events of 40 are 1200 units, ten whole notches, and all of them are swallowed while
    // the page turns.
    for (int event = 0; event < 30; ++event)
        EXPECT_TRUE(welcome.handleWheel(true, false, 0, -40));
    welcome.pageAnimationFinished();
    // The swallowed units are dropped and not saved up, or a further page would turn now.
    EXPECT_EQ(animations.count(), 1);
    EXPECT_EQ(welcome.currentPage(), 1);

    // Away from the pager on a scrolled page the event is passed on, so the page can scroll.
    EXPECT_FALSE(welcome.handleWheel(false, true, 0, -120));
    EXPECT_TRUE(welcome.handleWheel(true, false, 0, 120));
    EXPECT_EQ(animations.at(1), (QVariantList{0, false}));
}

TEST_F(Welcome, theChooserListsTheLanguagesInOrderAndStoresTheChoice) {
    WelcomePageController welcome(welcomeWith([]() -> QCoro::Task<> { return noScan(); }));
    // Comes before the list is read, so that the native names are there.
    test::waitFor(welcome.preloadTextCatalogs());

    const QVariantList languages = welcome.languages();
    ASSERT_EQ(languages.size(), appLocaleCount);
    // A field that is missing gives an empty string and fails the comparison. The index is not
    // checked, which the ASSERT on the size makes up for.
    const auto entry = [&](int index, const QString& field) {
        return languages.at(index).toMap().value(field).toString();
    };
    EXPECT_EQ(entry(0, u"tag"_s), u"en"_s);
    EXPECT_EQ(entry(0, u"code"_s), u"EN"_s);
    EXPECT_EQ(entry(0, u"name"_s), u"English"_s);
    EXPECT_EQ(entry(1, u"code"_s), u"AR"_s);
    // Both Chinese entries need their full tag, since the short code drops the script and is only
    // "ZH".
    EXPECT_EQ(entry(20, u"tag"_s), u"zh-Hans"_s);
    EXPECT_EQ(entry(21, u"tag"_s), u"zh-Hant"_s);
    EXPECT_EQ(entry(21, u"code"_s), u"ZH"_s);
    EXPECT_EQ(entry(3, u"name"_s), localeNativeName(AppLocale::De));
    // Rules out that the tag stands in for the name, which the comparison with localeNativeName()
    // alone would not show.
    EXPECT_NE(entry(3, u"name"_s), u"de"_s);
    // Nothing is chosen yet, so no entry is marked, although the texts already have a language.
    EXPECT_EQ(welcome.selectedLanguage(), QString());

    test::waitFor(welcome.changeWelcomeLanguage(u"zh-Hant"_s));
    EXPECT_EQ(world.container->get(settingsProvider).state().locale, AppLocale::ZhHant);
    EXPECT_EQ(world.stored(PreferenceKey::locale), PreferenceValue(u"zh-Hant"_s));
    EXPECT_EQ(welcome.selectedLanguage(), u"zh-Hant"_s);
    EXPECT_EQ(trayRebuilds, 1);

    // An unknown tag is ignored: the count stays at 1.
    test::waitFor(welcome.changeWelcomeLanguage(u"xx"_s));
    EXPECT_EQ(trayRebuilds, 1);
    // Goes back to English, which other tests here compare their texts with.
    test::waitFor(welcome.changeWelcomeLanguage(u"en"_s));
}

TEST_F(Welcome, theTextsFollowALanguageChangeWhileThePageIsOpen) {
    WelcomePageController welcome(welcomeWith([]() -> QCoro::Task<> { return noScan(); }));
    RootApp root(rootDependencies());
    QmlThemeSingleton::setInstance(&root.theme());
    // Declared after the controller and the root, so the engine and the pager, which use both, are
    // destroyed before them.
    QQmlEngine engine;
    QQmlComponent component(&engine, QUrl(u"qrc:/Vistrela/WelcomePager.qml"_s));
    const std::unique_ptr<QObject> pager(
        component.createWithInitialProperties({{u"controller"_s, QVariant::fromValue(&welcome)}}));
    ASSERT_TRUE(pager) << component.errorString().toStdString();
    // The engine owns this singleton. It is the very object that the QML side reads, so the spy
    // sees what the page would see.
    auto* texts = engine.singletonInstance<QmlWelcomeTexts*>(qmlTypeId("Vistrela", 1, 0, "WelcomeTexts"));
    QSignalSpy changed(texts, &QmlWelcomeTexts::changed);
    struct Case {
        AppLocale locale;
        QString headline;
        QString next;
        QString getStarted;
        QString firstPageTitle;
    };
    // German comes first because the test starts in English: both steps are real changes, and the
    // last one leaves English behind.
    const Case cases[] = {
        {AppLocale::De, u"Diashows auf anderen Geräten präsentieren"_s, u"Weiter"_s, u"Los geht’s"_s,
         u"Sie bestimmen die Diashow"_s},
        {AppLocale::En, u"Present slideshows on other devices"_s, u"Next"_s, u"Get started"_s,
         u"You control the show"_s},
    };
    for (const Case& c : cases) {
        const qsizetype before = changed.count();
        test::waitFor(localeSettings().selectLocale(c.locale));
        // One signal for each change, however many texts it touches.
        EXPECT_EQ(changed.count(), before + 1) << localeTag(c.locale).toStdString();
        EXPECT_EQ(texts->presentTitle(), c.headline);
        EXPECT_EQ(texts->next(), c.next);
        EXPECT_EQ(texts->getStarted(), c.getStarted);
        // The pager's cards, each with its title and text.
        const QVariantList cards = pager->property("cards").toList();
        // With no cards, value(0) gives an empty variant, so this fails as a comparison instead of
        // reading past the list.
        EXPECT_EQ(cards.value(0).toMap().value(u"title"_s).toString(), c.firstPageTitle);
        EXPECT_EQ(cards.size(), welcome.pageCount());
    }
}

// Searches depth first, starting with the item itself, and returns the first match or null. It
// follows the visual children, which is how the cards sit in their row.
QQuickItem* itemNamed(QQuickItem* under, const QString& name) {
    if (under->objectName() == name)
        return under;
    for (QQuickItem* child : under->childItems()) {
        if (QQuickItem* found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}

// Two cards side by side as the pager shows them, of one height, in a window: the title that takes two
// lines starts where the one-line title does, since what a card has to spare stays below its text.
TEST_F(Welcome, theCardsTitlesStandAtOneHeightWhetherTheyTakeOneLineOrTwo) {
    RootApp root(rootDependencies());
    QmlThemeSingleton::setInstance(&root.theme());
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The URL passed along is only the base for resolving names; the source is this string. Both
    // cards share size, icon and text, so the title is the one difference that could move
    // anything.
    component.setData(R"(
import QtQuick
import Vistrela

Row {
    component Card: WelcomePageCard {
        width: 440
        height: 420
        icon: "tune"
        text: "Choose local photo albums or individual photos from the gallery."
    }

    Card {
        objectName: "oneLine"
        title: "No uploads required"
    }
    Card {
        objectName: "twoLines"
        title: "Reuse your slideshows on every device this computer has paired with"
    }
}
)",
                      QUrl(u"qrc:/Vistrela/WelcomeCardsRow.qml"_s));
    // The created object has no parent, so the test owns it.
    const std::unique_ptr<QQuickItem> cards(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(cards) << component.errorString().toStdString();
    QQuickWindow window;
    // Sets the visual parent only; the smart pointer keeps the ownership.
    cards->setParentItem(window.contentItem());
    // Room for two cards of 440 by 420 side by side.
    window.resize(900, 440);
    window.show();
    ASSERT_TRUE(processEventsUntil([&] { return window.isExposed(); }));

    QQuickItem* oneLine = itemNamed(cards.get(), u"oneLine"_s);
    QQuickItem* twoLines = itemNamed(cards.get(), u"twoLines"_s);
    ASSERT_TRUE(oneLine && twoLines);
    QQuickItem* shortTitle = itemNamed(oneLine, u"welcomeCardTitle"_s);
    QQuickItem* longTitle = itemNamed(twoLines, u"welcomeCardTitle"_s);
    ASSERT_TRUE(shortTitle && longTitle);
    // Until the long title has wrapped, both have one line and the heights would agree without
    // proving anything.
    ASSERT_TRUE(processEventsUntil([&] { return longTitle->property("lineCount").toInt() > 1; }));
    EXPECT_EQ(shortTitle->property("lineCount").toInt(), 1);
    // Measured within its own card, so the place of the card in the row does not count.
    const qreal shortTop = shortTitle->mapToItem(oneLine, QPointF(0, 0)).y();
    // Two titles not yet laid out would both be at 0 and pass as equal.
    EXPECT_GT(shortTop, 0);
    EXPECT_EQ(shortTop, longTitle->mapToItem(twoLines, QPointF(0, 0)).y());
}

TEST(LocaleCodeBadge, showsTheUpperCaseLanguageCode) {
    EXPECT_EQ(localeCodeBadgeText(AppLocale::ZhHans), u"ZH"_s);
    EXPECT_EQ(localeCodeBadgeText(AppLocale::Uk), u"UK"_s);
    EXPECT_DOUBLE_EQ(localeCodeBadgeFontSize(u"ZH"_s), 12.8);
    // A single letter gets 1.4 times the size of two: 12.8 * 1.4 = 17.92.
    EXPECT_DOUBLE_EQ(localeCodeBadgeFontSize(u"Z"_s), 17.92);
}

} // namespace
