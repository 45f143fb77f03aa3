#include "core/navigator/AppNavigator.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/state/ProviderContainer.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/session/GallerySessionProvider.h"
#include "i18n/DeviceTypeNames.h"
#include "i18n/LocaleSettings.h"
#include "support/EventLoopWait.h"
#include "support/FakePreferenceStore.h"
#include "support/FakeUiLanguage.h"
#include "support/QtWarningCapture.h"
#include "support/WaitFor.h"
#include "ui/kit/KitProviders.h"
#include "ui/kit/PageNavigator.h"
#include "ui/kit/SnackBars.h"
#include "ui/root/QmlNavigatorSingleton.h"
#include "ui/root/QmlThemeSingleton.h"
#include "ui/root/RootApp.h"
#include "ui/session/LocalPlayerPlaceholderController.h"
#include "ui/session/NavigatorSessionPages.h"
#include "ui/session/RemoteControlPlaceholderController.h"
#include "ui/session/RemotePlayerPlaceholderController.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>

namespace {

using Page = SessionPages::Page;

// The program's root view, offscreen, with its session pages on the display's and the source's real
// session controllers: two installations on loopback that end each other's shows for real.
class SessionPagesTest : public ::testing::Test {
protected:
    SessionPagesTest() {
        QmlThemeSingleton::setInstance(&root_.theme());
        QmlNavigatorSingleton::setInstance(&root_.navigatorView());
        window_.setResizeMode(QQuickView::SizeRootObjectToView);
        window_.resize(820, 680);
        window_.setSource(QUrl(QStringLiteral("qrc:/Vistrela/RootView.qml")));
    }
    ~SessionPagesTest() override {
        displayPages_.detach();
        sourcePages_.detach();
    }

    void attach(NavigatorSessionPages& pages, SessionWorld::Side& side) {
        pages.attach({
            .pages = container_.read(pageNavigatorProvider),
            .window = &window_,
            .sessions = side.installation->container().read(gallerySessionProvider),
            .snackBars = container_.read(snackBarsProvider),
        });
    }

    // The display shows an incoming session of three photos, the source sends it.
    OutgoingGallerySession startShow() {
        const OutgoingGallerySession outgoing = world_.startOutgoing(
            {world_.fileItem(QStringLiteral("a.jpg"), "a"), world_.fileItem(QStringLiteral("b.jpg"), "b"),
             world_.fileItem(QStringLiteral("c.jpg"), "c")});
        world_.startIncoming(outgoing);
        return outgoing;
    }

    // A local show of three photos on the source's installation, checking its photos.
    LocalGallerySession startLocalShow() {
        LocalGallerySession local;
        local.sessionId = QStringLiteral("00112233445566778899aabbccddeeff");
        local.items = {world_.fileItem(QStringLiteral("a.jpg"), "a"),
                       world_.fileItem(QStringLiteral("b.jpg"), "b"),
                       world_.fileItem(QStringLiteral("c.jpg"), "c")};
        local.progressTotal = 3;
        GallerySessionController& sessions = world_.source.controller();
        sessions.publishState(sessions.state().withLocal(local));
        return local;
    }

    QQuickItem* shown(const char* objectName) {
        QQuickItem* item = nullptr;
        processEventsUntil([&] {
            item = window_.rootObject()->findChild<QQuickItem*>(QString::fromLatin1(objectName));
            return item != nullptr;
        });
        return item;
    }

    template <class Controller> Controller* controllerOf(QQuickItem* page) {
        return page ? qobject_cast<Controller*>(page->property("controller").value<QObject*>()) : nullptr;
    }

    PageNavigator& navigator() { return container_.get(pageNavigatorProvider); }

    QQuickItem* stack() { return window_.rootObject()->findChild<QQuickItem*>(QStringLiteral("pageStack")); }
    bool stackBusy() { return stack()->property("busy").toBool(); }

    SessionWorld world_;
    ProviderContainer container_{{overrideProvider(
        persistenceProvider, std::make_shared<PersistenceService>(std::make_shared<FakePreferenceStore>(),
                                                                  std::make_shared<FakeUiLanguage>()))}};
    RootApp root_{{container_.read(settingsProvider), std::nullopt, container_.read(appNavigatorProvider),
                   container_.read(pageNavigatorProvider), container_.read(dialogHostProvider),
                   container_.read(snackBarsProvider), nullptr, nullptr}};
    QQuickView window_;
    NavigatorSessionPages displayPages_;
    NavigatorSessionPages sourcePages_;
};

TEST_F(SessionPagesTest, mountedWhileItsWindowIsShownWithTheWindowsSizeAndRatio) {
    startShow();
    EXPECT_FALSE(displayPages_.isMounted());
    // Before the view exists a push shows nothing and does not wait.
    test::waitFor(displayPages_.push(Page::remotePlayer));
    EXPECT_EQ(navigator().depth(), 1);

    attach(displayPages_, world_.display);
    EXPECT_FALSE(displayPages_.isMounted());
    window_.show();
    EXPECT_TRUE(displayPages_.isMounted());
    EXPECT_EQ(displayPages_.viewSize(), QSizeF(820, 680));
    window_.resize(1000, 640);
    EXPECT_EQ(displayPages_.viewSize(), QSizeF(1000, 640));
    EXPECT_EQ(displayPages_.pixelRatio(), window_.devicePixelRatio());

    window_.hide();
    EXPECT_FALSE(displayPages_.isMounted());
    window_.show();
    displayPages_.detach();
    EXPECT_FALSE(displayPages_.isMounted());
}

TEST_F(SessionPagesTest, thePlayersPlaceholderShowsTheSourceAndTheLoadingAndItsPushLastsUntilItCloses) {
    startShow();
    attach(displayPages_, world_.display);
    window_.show();

    QCoro::Task<> pushed = displayPages_.push(Page::remotePlayer);
    QQuickItem* page = shown("remotePlayerPlaceholderPage");
    auto* controller = controllerOf<RemotePlayerPlaceholderController>(page);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->sourceName(), QStringLiteral("Alpha"));
    EXPECT_EQ(shown("remotePlayerPlaceholderStatus")->property("text").toString(), QStringLiteral("0 / 3"));

    GallerySessionController& display = world_.display.controller();
    IncomingGallerySession loading = *display.state().incoming;
    loading.items = {SessionItemRef{QStringLiteral("0123456789abcdef0123456789abcdef")},
                     SessionItemRef{QStringLiteral("fedcba9876543210fedcba9876543210")}};
    display.publishState(display.state().withIncoming(loading));
    EXPECT_EQ(shown("remotePlayerPlaceholderStatus")->property("text").toString(), QStringLiteral("2 / 3"));
    loading.manifestError = QStringLiteral("<b>The photo list could not be loaded</b>");
    display.publishState(display.state().withIncoming(loading));
    EXPECT_EQ(controller->errorText(), QStringLiteral("<b>The photo list could not be loaded</b>"));
    EXPECT_EQ(shown("remotePlayerPlaceholderStatus")->property("textFormat").toInt(), int(Qt::PlainText));

    // A return to the first page closes it; the session itself goes on.
    EXPECT_EQ(navigator().depth(), 2);
    displayPages_.returnToFirstPage();
    test::waitFor(std::move(pushed));
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_TRUE(display.state().incoming.has_value());
}

// The pop answers at once, while the page slides out showing its controller's texts; the controller goes
// once the stack has let go of the page, and no binding sees it go.
TEST_F(SessionPagesTest, aClosedPageKeepsItsTextsWhileItSlidesOutAndItsControllerGoesAfter) {
    startShow();
    attach(displayPages_, world_.display);
    window_.show();
    QCoro::Task<> pushed = displayPages_.push(Page::remotePlayer);
    const QPointer<QQuickItem> status = shown("remotePlayerPlaceholderStatus");
    const QPointer<RemotePlayerPlaceholderController> controller =
        controllerOf<RemotePlayerPlaceholderController>(shown("remotePlayerPlaceholderPage"));
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return !stackBusy(); }));
    QtWarningCapture messages;

    displayPages_.returnToFirstPage();
    EXPECT_TRUE(pushed.isReady());
    ASSERT_TRUE(stackBusy());
    QStringList seen;
    bool controllerStayed = true;
    ASSERT_TRUE(processEventsUntil([&] {
        if (!stackBusy())
            return true;
        seen.append(status ? status->property("text").toString() : QString());
        controllerStayed = controllerStayed && !controller.isNull();
        return false;
    }));
    EXPECT_EQ(seen, QStringList(seen.size(), QStringLiteral("0 / 3")));
    EXPECT_TRUE(controllerStayed);

    EXPECT_TRUE(processEventsUntil([&] { return controller.isNull() && status.isNull(); }));
    EXPECT_EQ(messages.take().join(u'\n').toStdString(), "");
    test::waitFor(std::move(pushed));
}

// The root view goes while a page slides out (the window closed): the page's item goes with it at once,
// and its controller too.
TEST_F(SessionPagesTest, aPageSlidingOutWhenTheViewGoesTakesItsControllerAlong) {
    startLocalShow();
    attach(sourcePages_, world_.source);
    window_.show();
    QCoro::Task<> pushed = sourcePages_.push(Page::localPlayer);
    const QPointer<LocalPlayerPlaceholderController> controller =
        controllerOf<LocalPlayerPlaceholderController>(shown("localPlayerPlaceholderPage"));
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return !stackBusy(); }));
    QtWarningCapture messages;

    sourcePages_.returnToFirstPage();
    ASSERT_TRUE(stackBusy());
    EXPECT_FALSE(controller.isNull());
    window_.setSource(QUrl());
    EXPECT_TRUE(controller.isNull());
    EXPECT_EQ(messages.take().join(u'\n').toStdString(), "");
    test::waitFor(std::move(pushed));
}

TEST_F(SessionPagesTest, closingThePlayersPlaceholderEndsTheShowOnBothSides) {
    startShow();
    attach(displayPages_, world_.display);
    window_.show();

    QCoro::Task<> pushed = displayPages_.push(Page::remotePlayer);
    QQuickItem* close = shown("remotePlayerPlaceholderEnd");
    ASSERT_NE(close, nullptr);
    QMetaObject::invokeMethod(close, "clicked");
    test::waitFor(std::move(pushed));

    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_FALSE(world_.display.controller().state().any());
    // The source heard of it.
    EXPECT_TRUE(processEventsUntil([&] { return !world_.source.controller().state().any(); }));
}

TEST_F(SessionPagesTest, aPlaceholderClosesItselfOnceItsSessionEndsElsewhere) {
    startShow();
    attach(displayPages_, world_.display);
    window_.show();

    QCoro::Task<> pushed = displayPages_.push(Page::remotePlayer);
    ASSERT_NE(shown("remotePlayerPlaceholderPage"), nullptr);
    // The source ends the show; the display's end route does not come back through these pages.
    test::waitFor(world_.source.controller().endOutgoingSession(GallerySessionController::EndOutgoing{}));
    test::waitFor(std::move(pushed));
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_FALSE(world_.display.controller().state().any());

    // A push for a session already gone opens nothing.
    test::waitFor(displayPages_.push(Page::remotePlayer));
    EXPECT_EQ(navigator().depth(), 1);
}

TEST_F(SessionPagesTest, theRemoteControlsPlaceholderFollowsThePreparationAndTheDisplay) {
    const OutgoingGallerySession ready = startShow();
    GallerySessionController& source = world_.source.controller();
    OutgoingGallerySession preparing = ready;
    preparing.preparing = true;
    preparing.phase = QStringLiteral("availability");
    preparing.progressTotal = 3;
    preparing.progressDone = 1;
    source.publishState(source.state().withOutgoing(preparing));
    attach(sourcePages_, world_.source);
    window_.show();

    QCoro::Task<> pushed = sourcePages_.push(Page::remoteControl);
    QQuickItem* page = shown("remoteControlPlaceholderPage");
    auto* controller = controllerOf<RemoteControlPlaceholderController>(page);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->displayName(), QStringLiteral("Bravo"));
    EXPECT_EQ(shown("remoteControlPlaceholderProgress")->property("text").toString(), QStringLiteral("33%"));
    EXPECT_EQ(controller->statusText(), QStringLiteral("Preparing photos…"));

    struct Case {
        const char* what;
        std::function<void(OutgoingGallerySession&)> change;
        QString status;
        bool control;
    };
    const std::vector<Case> cases{
        {"failed", [](OutgoingGallerySession& s) { s.error = QStringLiteral("None of the photos"); },
         QStringLiteral("None of the photos"), false},
        {"ready", [](OutgoingGallerySession& s) { s.canSourceControl = true; },
         QStringLiteral("1 / 3 • Connected"), true},
        {"unreachable",
         [](OutgoingGallerySession& s) {
             s.canSourceControl = true;
             s.remoteReachable = false;
         },
         QStringLiteral("1 / 3 • Reconnecting…"), false},
        {"not controllable, index past the items",
         [](OutgoingGallerySession& s) { s.state.currentIndex = 2147483647; },
         QStringLiteral("3 / 3 • Remote control disabled"), false},
    };
    for (const Case& c : cases) {
        OutgoingGallerySession changed = ready;
        c.change(changed);
        source.publishState(source.state().withOutgoing(changed));
        EXPECT_EQ(shown("remoteControlPlaceholderStatus")->property("text").toString(), c.status) << c.what;
        EXPECT_EQ(controller->controlAvailable(), c.control) << c.what;
    }

    sourcePages_.returnToFirstPage();
    test::waitFor(std::move(pushed));
}

TEST_F(SessionPagesTest, leavingTheRemoteControlsPlaceholderEndsTheShowOnTheDisplay) {
    startShow();
    attach(sourcePages_, world_.source);
    window_.show();

    QCoro::Task<> pushed = sourcePages_.push(Page::remoteControl);
    ASSERT_NE(shown("remoteControlPlaceholderPage"), nullptr);
    // Escape asks the stack to pop: the page takes it as its end.
    EXPECT_FALSE(navigator().requestPop());
    test::waitFor(std::move(pushed));

    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_FALSE(world_.source.controller().state().any());
    EXPECT_FALSE(world_.display.controller().state().any());
}

TEST_F(SessionPagesTest, theRemoteControlsPlaceholderStaysWhileTheDisplayCannotBeTold) {
    // A display that went away without a word.
    world_.display.installation->stop();
    world_.startOutgoing({world_.fileItem(QStringLiteral("a.jpg"), "a")});
    attach(sourcePages_, world_.source);
    window_.show();

    QCoro::Task<> pushed = sourcePages_.push(Page::remoteControl);
    QQuickItem* close = shown("remoteControlPlaceholderEnd");
    auto* controller =
        controllerOf<RemoteControlPlaceholderController>(shown("remoteControlPlaceholderPage"));
    ASSERT_NE(controller, nullptr);
    QMetaObject::invokeMethod(close, "clicked");
    ASSERT_TRUE(controller->ending());
    EXPECT_TRUE(processEventsUntil([&] { return !controller->ending(); }));

    EXPECT_EQ(navigator().depth(), 2);
    EXPECT_TRUE(world_.source.controller().state().outgoing.has_value());
    const SnackBars& bars = container_.get(snackBarsProvider);
    EXPECT_TRUE(bars.errorColors());
    EXPECT_EQ(bars.message(),
              QStringLiteral("Could not confirm that the slideshow closed on Bravo. Check the "
                             "connection and try again."));

    // The show ends here without the display (its give-up, say): the page goes with it.
    test::waitFor(world_.source.controller().endOutgoingSession(
        GallerySessionController::EndOutgoing{.notifyDisplay = false, .rescan = false}));
    test::waitFor(std::move(pushed));
    EXPECT_EQ(navigator().depth(), 1);
}

TEST_F(SessionPagesTest, theLocalPlayersPlaceholderFollowsTheCheckAndThenTheShow) {
    const LocalGallerySession preparing = startLocalShow();
    attach(sourcePages_, world_.source);
    window_.show();

    QCoro::Task<> pushed = sourcePages_.push(Page::localPlayer);
    auto* controller = controllerOf<LocalPlayerPlaceholderController>(shown("localPlayerPlaceholderPage"));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->deviceName(), QStringLiteral("This Device"));

    struct Case {
        const char* what;
        std::function<void(LocalGallerySession&)> change;
        QString status;
        bool progressShown;
    };
    const std::vector<Case> cases{
        {"checking", [](LocalGallerySession& s) { s.progressDone = 1; },
         QStringLiteral("Preparing photos…\n1 / 3"), true},
        {"failed",
         [](LocalGallerySession& s) {
             s.preparing = false;
             s.phase = QStringLiteral("failed");
             s.error = QStringLiteral("<b>None of the selected photos are available</b>");
         },
         QStringLiteral("<b>None of the selected photos are available</b>"), false},
        {"ready, index past the items",
         [](LocalGallerySession& s) {
             s.preparing = false;
             s.phase = QStringLiteral("ready");
             s.items.removeLast();
             s.state.currentIndex = 2147483647;
         },
         QStringLiteral("2 / 2"), false},
    };
    GallerySessionController& sessions = world_.source.controller();
    for (const Case& c : cases) {
        LocalGallerySession changed = preparing;
        c.change(changed);
        sessions.publishState(sessions.state().withLocal(changed));
        QQuickItem* status = shown("localPlayerPlaceholderStatus");
        EXPECT_EQ(status->property("text").toString(), c.status) << c.what;
        EXPECT_EQ(status->property("textFormat").toInt(), int(Qt::PlainText)) << c.what;
        EXPECT_EQ(shown("localPlayerPlaceholderProgress")->isVisible(), c.progressShown) << c.what;
    }

    // Escape asks the stack to pop: the page takes it as the end of the show.
    EXPECT_FALSE(navigator().requestPop());
    test::waitFor(std::move(pushed));
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_FALSE(sessions.state().any());
}

TEST_F(SessionPagesTest, aPlaceholdersTextsFollowALanguageChangeWhileItIsOpen) {
    startLocalShow();
    attach(sourcePages_, world_.source);
    window_.show();
    QCoro::Task<> pushed = sourcePages_.push(Page::localPlayer);
    auto* controller = controllerOf<LocalPlayerPlaceholderController>(shown("localPlayerPlaceholderPage"));
    ASSERT_NE(controller, nullptr);

    const std::pair<AppLocale, QString> cases[] = {
        {AppLocale::De, QStringLiteral("Fotos werden vorbereitet…\n0 / 3")},
        {AppLocale::En, QStringLiteral("Preparing photos…\n0 / 3")},
    };
    for (const auto& [locale, status] : cases) {
        test::waitFor(localeSettings().selectLocale(locale));
        EXPECT_EQ(shown("localPlayerPlaceholderStatus")->property("text").toString(), status);
        EXPECT_EQ(controller->deviceName(), deviceTypeDisplayName(DeviceType::ThisDevice));
    }
    EXPECT_EQ(controller->deviceName(), QStringLiteral("This Device"));

    sourcePages_.returnToFirstPage();
    test::waitFor(std::move(pushed));
}

TEST_F(SessionPagesTest, closingTheLocalPlayersPlaceholderEndsTheShow) {
    startLocalShow();
    attach(sourcePages_, world_.source);
    window_.show();

    QCoro::Task<> pushed = sourcePages_.push(Page::localPlayer);
    QQuickItem* close = shown("localPlayerPlaceholderEnd");
    ASSERT_NE(close, nullptr);
    QMetaObject::invokeMethod(close, "clicked");
    test::waitFor(std::move(pushed));

    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_FALSE(world_.source.controller().state().any());
}

} // namespace
