#include "core/async/ClockProvider.h"
#include "core/navigator/AppNavigator.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/platform/PlatformServices.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/state/ProviderContainer.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/fixtures/TestImages.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/library/GalleryLibraryProvider.h"
#include "gallery/media/GalleryMediaProviders.h"
#include "gallery/session/GallerySessionProvider.h"
#include "i18n/LocaleSettings.h"
#include "support/EventLoopWait.h"
#include "support/FakeAppWindow.h"
#include "support/FakeClock.h"
#include "support/FakePreferenceStore.h"
#include "support/FakeSessionStartPage.h"
#include "support/FakeUiLanguage.h"
#include "support/QtWarningCapture.h"
#include "support/WaitFor.h"
#include "ui/fixtures/InstallationWindow.h"
#include "ui/fixtures/OpenToolTip.h"
#include "ui/gallery/GalleryImageProvider.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/KitProviders.h"
#include "ui/kit/PageNavigator.h"
#include "ui/kit/SnackBars.h"
#include "ui/root/NavigatorSessionPages.h"
#include "ui/root/QmlNavigatorSingleton.h"
#include "ui/root/QmlThemeSingleton.h"
#include "ui/root/RootApp.h"
#include "ui/session/RemoteControlPageController.h"
#include "ui/session/SlideOrder.h"
#include "ui/session/SlideshowStripModel.h"
#include "ui/slideshow/SlideshowPlayerController.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QNativeGestureEvent>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using namespace std::chrono_literals;
using Page = SessionPages::Page;

// Waits until the window has drawn that many more frames.
bool framesDrawn(QQuickWindow& window, int frames) {
    int drawn = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { ++drawn; });
    const bool done = processEventsUntil([&] { return drawn >= frames; });
    QObject::disconnect(counting);
    return done;
}

// Waits until the window's page stack has ended its move: it takes no input before.
bool settled(QQuickView& view) {
    QObject* stack = view.rootObject()->findChild<QObject*>(QStringLiteral("pageStack"));
    return stack && processEventsUntil([&] { return !stack->property("busy").toBool(); });
}

// Rests the pointer on the control of that name until its tooltip shows this text.
bool showsToolTip(InstallationWindow& window, const char* control, const QString& text) {
    QQuickItem* item = window.shown(control);
    if (!item)
        return false;
    QTest::mouseMove(&window.view, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
    return processEventsUntil([&] { return toolTipOpen(window.view.contentItem(), text); });
}

// Shown or not.
bool anyItemNamed(QQuickItem* item, const char* objectName) {
    if (item->objectName() == QLatin1String(objectName))
        return true;
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.begin(), children.end(),
                       [&](QQuickItem* child) { return anyItemNamed(child, objectName); });
}

QPoint middleOf(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The player and the remote control on the display's and the source's real root views, offscreen, over
// two installations on loopback that run their shows for real. Their time stands still unless a test
// moves it, so that no poll or autoplay steps in between.
class SessionPagesTest : public ::testing::Test {
protected:
    SessionPagesTest() { PlatformServices::instance().registerAppWindow(&appWindow_); }
    ~SessionPagesTest() override {
        world_.source.pages->closeAll();
        world_.display.pages->closeAll();
        PlatformServices::instance().registerAppWindow(nullptr);
    }

    // Three photos of one colour each.
    QList<GalleryItem> photos() {
        QList<GalleryItem> items;
        const Qt::GlobalColor colours[] = {Qt::red, Qt::green, Qt::blue};
        for (int index = 0; index < 3; ++index) {
            QImage image(320, 200, QImage::Format_RGB32);
            image.fill(colours[index]);
            items.append(
                world_.fileItem(QStringLiteral("photo-%1.jpg").arg(index), testimages::encode(image)));
        }
        return items;
    }

    // The show from the source, as a user starts it, until the display plays it with its whole list.
    void startShow() {
        const Device display = world_.pair();
        test::waitFor(
            source().startOutgoingSession(std::make_shared<FakeSessionStartPage>(), photos(), display));
        ASSERT_TRUE(processEventsUntil([&] {
            const std::optional<OutgoingGallerySession>& outgoing = source().state().outgoing;
            const std::optional<IncomingGallerySession>& incoming = this->display().state().incoming;
            return outgoing && outgoing->phase == QLatin1String("ready") && outgoing->canSourceControl &&
                   incoming && incoming->items.size() == incoming->itemCount;
        }));
    }

    // The show started and the display's player open on it, drawn, settled and playing: its controller,
    // or none when it did not get there. The page stays until the test leaves it.
    SlideshowPlayerController* openPlayingPlayer(QCoro::Task<>& player) {
        startShow();
        displayWindow_.view.show();
        player = displayWindow_.pages.push(Page::remotePlayer);
        if (!displayWindow_.showsColour(Qt::red) || !settled(displayWindow_.view))
            return nullptr;
        auto* controller = displayWindow_.controller<SlideshowPlayerController>("slideshowPlayer");
        return controller && controller->playing() ? controller : nullptr;
    }

    // A local show of the three photos on the source's installation, ready to play.
    void startLocalShow() {
        LocalGallerySession local;
        local.sessionId = QStringLiteral("00112233445566778899aabbccddeeff");
        local.items = photos();
        local.preparing = false;
        local.phase = QStringLiteral("ready");
        local.progressTotal = 3;
        local.progressDone = 3;
        source().publishState(source().state().withLocal(local));
    }

    GallerySessionController& source() { return world_.source.controller(); }
    GallerySessionController& display() { return world_.display.controller(); }

    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    SessionWorld world_{clock_};
    FakeAppWindow appWindow_;
    std::shared_ptr<FakeClock> pageClock_ = std::make_shared<FakeClock>();
    InstallationWindow displayWindow_{world_.display, pageClock_};
    InstallationWindow sourceWindow_{world_.source, pageClock_};
};

TEST_F(SessionPagesTest, mountedWhileItsWindowIsShownWithTheWindowsSizeAndRatio) {
    NavigatorSessionPages& pages = displayWindow_.pages;
    QQuickView& window = displayWindow_.view;
    EXPECT_FALSE(pages.isMounted());
    // Before the window shows, a push shows nothing and does not wait.
    test::waitFor(pages.push(Page::remotePlayer));
    EXPECT_EQ(displayWindow_.navigator().depth(), 1);

    window.show();
    EXPECT_TRUE(pages.isMounted());
    EXPECT_EQ(pages.viewSize(), QSizeF(820, 680));
    window.resize(1000, 640);
    EXPECT_EQ(pages.viewSize(), QSizeF(1000, 640));
    EXPECT_EQ(pages.pixelRatio(), window.devicePixelRatio());

    window.hide();
    EXPECT_FALSE(pages.isMounted());
    window.show();
    pages.detach();
    EXPECT_FALSE(pages.isMounted());
}

TEST_F(SessionPagesTest,
       theDisplayShowsTheSourcesPhotosAsTheRemoteControlSteersThemUntilTheSourceEndsTheShow) {
    startShow();
    displayWindow_.view.show();
    sourceWindow_.view.show();
    QCoro::Task<> remote = sourceWindow_.pages.push(Page::remoteControl);
    QCoro::Task<> player = displayWindow_.pages.push(Page::remotePlayer);

    // The display shows the source's first photo, and the source's remote control where it stands.
    EXPECT_TRUE(displayWindow_.showsColour(Qt::red));
    EXPECT_EQ(displayWindow_.textOf("playerPosition"), QStringLiteral("1 / 3"));
    EXPECT_EQ(sourceWindow_.textOf("remoteStatus"), QStringLiteral("1 / 3 • Connected"));
    EXPECT_EQ(sourceWindow_.textOf("remoteItemName"), QStringLiteral("photo-0.jpg"));

    // The source's "next" brings the second.
    sourceWindow_.click("remoteNext");
    EXPECT_TRUE(displayWindow_.showsColour(Qt::green));
    EXPECT_EQ(displayWindow_.textOf("playerPosition"), QStringLiteral("2 / 3"));
    EXPECT_TRUE(processEventsUntil(
        [&] { return sourceWindow_.textOf("remoteStatus") == QStringLiteral("2 / 3 • Connected"); }));
    EXPECT_EQ(display().state().incoming->remoteNavigationCount, 1);

    // The source ends the show: "End show?", then the player closes without a question.
    sourceWindow_.click("remoteControlClose");
    EXPECT_EQ(sourceWindow_.textOf("confirmMessage"),
              QStringLiteral("The slideshow will close on the receiving device."));
    sourceWindow_.click("confirmOk");
    test::waitFor(std::move(remote));
    test::waitFor(std::move(player));
    EXPECT_EQ(sourceWindow_.navigator().depth(), 1);
    EXPECT_EQ(displayWindow_.navigator().depth(), 1);
    EXPECT_FALSE(source().state().any());
    EXPECT_FALSE(display().state().any());
}

TEST_F(SessionPagesTest, thePlayersKeysSteerTheShowAndEscapeLeavesFullScreenBeforeItAsks) {
    startShow();
    displayWindow_.view.show();
    QCoro::Task<> player = displayWindow_.pages.push(Page::remotePlayer);
    ASSERT_TRUE(displayWindow_.showsColour(Qt::red));
    auto* controller = displayWindow_.controller<SlideshowPlayerController>("slideshowPlayer");
    ASSERT_NE(controller, nullptr);

    // A bar button in use does not take the keys from the player, not even when it has the focus.
    displayWindow_.shown("playerLoop")->forceActiveFocus();
    const PresentationState before = display().state().incoming->state;
    QTest::keyClick(&displayWindow_.view, Qt::Key_Right);
    EXPECT_EQ(display().state().incoming->state.currentIndex, 1);
    QTest::keyClick(&displayWindow_.view, Qt::Key_Left);
    EXPECT_EQ(display().state().incoming->state.currentIndex, 0);
    QTest::keyClick(&displayWindow_.view, Qt::Key_Space);
    EXPECT_EQ(display().state().incoming->state.playing, !before.playing);
    QTest::keyClick(&displayWindow_.view, Qt::Key_Space);
    EXPECT_EQ(display().state().incoming->state.playing, before.playing);
    EXPECT_EQ(display().state().incoming->state.loop, before.loop);

    // Into full screen with F11, the Linux desktop's key, and out with Escape, which asks nothing then.
    if (display().state().incoming->state.fullscreen)
        QTest::keyClick(&displayWindow_.view, Qt::Key_F11);
    EXPECT_FALSE(display().state().incoming->state.fullscreen);
    QTest::keyClick(&displayWindow_.view, Qt::Key_F11);
    EXPECT_TRUE(display().state().incoming->state.fullscreen);
    EXPECT_TRUE(
        processEventsUntil([&] { return displayWindow_.view.windowState() == Qt::WindowFullScreen; }));
    QTest::keyClick(&displayWindow_.view, Qt::Key_Escape);
    EXPECT_FALSE(display().state().incoming->state.fullscreen);
    EXPECT_TRUE(
        processEventsUntil([&] { return displayWindow_.view.windowState() != Qt::WindowFullScreen; }));
    EXPECT_FALSE(displayWindow_.isShown("confirmMessage"));
    // A second one asks; "Cancel" keeps the show.
    QTest::keyClick(&displayWindow_.view, Qt::Key_Escape);
    EXPECT_EQ(displayWindow_.textOf("confirmMessage"),
              QStringLiteral("The active slideshow will close on this device."));
    displayWindow_.click("confirmCancel");
    EXPECT_TRUE(processEventsUntil([&] { return !displayWindow_.isShown("confirmMessage"); }));
    EXPECT_TRUE(display().state().incoming.has_value());
    EXPECT_EQ(displayWindow_.navigator().depth(), 2);

    // The window leaves full screen by the system's doing: the show hears of it.
    controller->keyPressed(Qt::Key_F, false);
    ASSERT_TRUE(
        processEventsUntil([&] { return displayWindow_.view.windowState() == Qt::WindowFullScreen; }));
    displayWindow_.view.showNormal();
    EXPECT_TRUE(processEventsUntil([&] { return !display().state().incoming->state.fullscreen; }));

    displayWindow_.pages.returnToFirstPage();
    test::waitFor(std::move(player));
}

// With the pointer resting over the playing show the bar goes after 7 s and the cursor after 10 s,
// although the scene hovers the resting pointer again on each frame the show animates.
TEST_F(SessionPagesTest, thePlayersBarAndCursorHideWhileThePointerRestsOverThePlayingShow) {
    QCoro::Task<> player;
    SlideshowPlayerController* controller = openPlayingPlayer(player);
    ASSERT_NE(controller, nullptr);

    QTest::mouseMove(&displayWindow_.view, QPoint(410, 300));
    pageClock_->advance(4s);
    ASSERT_TRUE(framesDrawn(displayWindow_.view, 3));
    pageClock_->advance(2999ms);
    EXPECT_TRUE(controller->overlayVisible());
    pageClock_->advance(1ms);
    EXPECT_FALSE(controller->overlayVisible());
    EXPECT_TRUE(controller->cursorVisible());
    ASSERT_TRUE(framesDrawn(displayWindow_.view, 3));
    pageClock_->advance(3s);
    EXPECT_FALSE(controller->cursorVisible());

    // A move of the pointer brings the cursor back, and not the bar.
    QTest::mouseMove(&displayWindow_.view, QPoint(420, 300));
    EXPECT_TRUE(controller->cursorVisible());
    EXPECT_FALSE(controller->overlayVisible());

    displayWindow_.pages.returnToFirstPage();
    test::waitFor(std::move(player));
}

// A click within the tooltip's delay opens it with the label the click left (play turned pause), and
// the place of a button on the hidden bar tells the resting pointer nothing.
TEST_F(SessionPagesTest, thePlayersTooltipsSayTheLabelAClickLeftAndNothingWhileTheBarIsHidden) {
    QCoro::Task<> player;
    SlideshowPlayerController* controller = openPlayingPlayer(player);
    ASSERT_NE(controller, nullptr);
    QQuickView& view = displayWindow_.view;

    const QPoint onPlayPause = middleOf(displayWindow_.shown("playerPlayPause"));
    QTest::mouseMove(&view, onPlayPause);
    QTest::mouseClick(&view, Qt::LeftButton, {}, onPlayPause);
    ASSERT_TRUE(processEventsUntil([&] { return !display().state().incoming->state.playing; }));
    EXPECT_TRUE(processEventsUntil([&] { return toolTipOpen(view.contentItem(), QStringLiteral("Play")); }));
    QTest::mouseClick(&view, Qt::LeftButton, {}, onPlayPause);
    ASSERT_TRUE(processEventsUntil([&] { return display().state().incoming->state.playing; }));
    EXPECT_TRUE(processEventsUntil([&] { return toolTipOpen(view.contentItem(), QStringLiteral("Pause")); }));

    // Away from the bar until it hides, then back onto where "Next" was.
    QTest::mouseMove(&view, QPoint(410, 300));
    ASSERT_TRUE(
        processEventsUntil([&] { return !toolTipOpen(view.contentItem(), QStringLiteral("Pause")); }));
    pageClock_->advance(7s);
    ASSERT_FALSE(controller->overlayVisible());
    QQuickItem* next = displayWindow_.shown("playerNext");
    ASSERT_NE(next, nullptr);
    const auto nextToolTipShown = [&] {
        const QList<QObject*> parts = next->findChildren<QObject*>();
        return std::any_of(parts.begin(), parts.end(), [](QObject* part) {
            return QByteArray(part->metaObject()->className()).startsWith("LiveToolTip") &&
                   part->property("shown").toBool();
        });
    };
    QTest::mouseMove(&view, middleOf(next));
    EXPECT_FALSE(nextToolTipShown());
    // Shown again, the same rest on it is heard.
    controller->barTouched();
    ASSERT_TRUE(controller->overlayVisible());
    QTest::mouseMove(&view, middleOf(next) + QPoint(1, 0));
    EXPECT_TRUE(processEventsUntil(nextToolTipShown));

    displayWindow_.pages.returnToFirstPage();
    test::waitFor(std::move(player));
}

// A button held on the bar or on a thumbnail of the strip, which take the press, and a trackpad's pan
// or pinch keep the bar and the cursor up; the 7 s and the 10 s count from the release.
TEST_F(SessionPagesTest, thePlayersControlsStayWhileAPointerOrATrackpadGestureIsHeld) {
    QCoro::Task<> player;
    SlideshowPlayerController* controller = openPlayingPlayer(player);
    ASSERT_NE(controller, nullptr);
    QQuickView& view = displayWindow_.view;
    const QPoint onLoop = middleOf(displayWindow_.shown("playerLoop"));
    const QPoint onThumbnail = displayWindow_.shown("playerStrip")->mapToScene({60, 40}).toPoint();
    const QPoint onPhoto(410, 300);
    const auto gesture = [&](Qt::NativeGestureType type) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, onPhoto, onPhoto,
                                  view.mapToGlobal(onPhoto), 0, {});
        QCoreApplication::sendEvent(&view, &event);
    };
    const auto scroll = [&](Qt::ScrollPhase phase) {
        QWheelEvent event(onPhoto, view.mapToGlobal(onPhoto), {0, 4}, {0, 8}, Qt::NoButton, Qt::NoModifier,
                          phase, false);
        QCoreApplication::sendEvent(&view, &event);
    };
    struct Hold {
        const char* what;
        std::function<void()> start;
        std::function<void()> end;
    };
    const Hold holds[] = {
        {"a button held on a bar button", [&] { QTest::mousePress(&view, Qt::LeftButton, {}, onLoop); },
         [&] { QTest::mouseRelease(&view, Qt::LeftButton, {}, onLoop); }},
        {"a button held on a thumbnail", [&] { QTest::mousePress(&view, Qt::LeftButton, {}, onThumbnail); },
         [&] { QTest::mouseRelease(&view, Qt::LeftButton, {}, onThumbnail); }},
        {"a trackpad pinch", [&] { gesture(Qt::BeginNativeGesture); },
         [&] { gesture(Qt::EndNativeGesture); }},
        {"a trackpad pan",
         [&] {
             scroll(Qt::ScrollBegin);
             scroll(Qt::ScrollUpdate);
         },
         [&] { scroll(Qt::ScrollEnd); }},
    };
    for (const Hold& hold : holds) {
        SCOPED_TRACE(hold.what);
        controller->barTouched();
        ASSERT_TRUE(controller->overlayVisible());
        hold.start();
        pageClock_->advance(20s);
        EXPECT_TRUE(controller->overlayVisible());
        EXPECT_TRUE(controller->cursorVisible());
        hold.end();
        pageClock_->advance(6999ms);
        EXPECT_TRUE(controller->overlayVisible());
        pageClock_->advance(1ms);
        EXPECT_FALSE(controller->overlayVisible());
        pageClock_->advance(3s);
        EXPECT_FALSE(controller->cursorVisible());
    }

    displayWindow_.pages.returnToFirstPage();
    test::waitFor(std::move(player));
}

// A new play order gives the photo on screen other neighbours: the one now next is fetched ahead at
// once, before it is due.
TEST_F(SessionPagesTest, afterAShuffleThePlayerFetchesThePhotoNextInTheNewOrderAhead) {
    QCoro::Task<> player;
    SlideshowPlayerController* controller = openPlayingPlayer(player);
    ASSERT_NE(controller, nullptr);
    const auto nextPicture = [&] {
        const IncomingGallerySession& incoming = *display().state().incoming;
        const int count = int(incoming.items.size());
        const std::optional<int> next =
            SlideOrder::itemIndex(incoming.state, SlideOrder::position(incoming.state, count) + 1, count);
        return next ? SlideshowStripModel::sessionPictureSource(incoming.sessionId, QStringLiteral("display"),
                                                                incoming.items.at(*next).id)
                    : QString();
    };
    const QString before = nextPicture();
    ASSERT_TRUE(processEventsUntil([&] { return controller->warmSources().contains(before); }));

    // Shuffle, until the order puts another photo next (a shuffled order may keep it, and the plain one
    // does).
    const QPoint onShuffle = middleOf(displayWindow_.shown("playerShuffle"));
    for (int toggles = 0; nextPicture() == before || nextPicture().isEmpty(); ++toggles) {
        ASSERT_LT(toggles, 100);
        const int orderRevision = display().state().incoming->state.orderRevision;
        // Each click a little away from the last one, so that no two make a double click.
        QTest::mouseClick(&displayWindow_.view, Qt::LeftButton, {},
                          onShuffle + QPoint(toggles % 2 == 0 ? -8 : 8, 0));
        ASSERT_TRUE(processEventsUntil(
            [&] { return display().state().incoming->state.orderRevision != orderRevision; }));
    }
    EXPECT_TRUE(processEventsUntil([&] { return controller->warmSources().contains(nextPicture()); }));

    displayWindow_.pages.returnToFirstPage();
    test::waitFor(std::move(player));
}

// A control of the player that cannot act still says what it does when the pointer rests on it: with
// one photo there is nothing to step to, play or shuffle.
TEST_F(SessionPagesTest, thePlayersControlsThatCannotActShowTheirTooltips) {
    LocalGallerySession local;
    local.sessionId = QStringLiteral("00112233445566778899aabbccddeeff");
    local.items = photos().mid(0, 1);
    local.preparing = false;
    local.phase = QStringLiteral("ready");
    source().publishState(source().state().withLocal(local));
    sourceWindow_.view.show();
    QCoro::Task<> player = sourceWindow_.pages.push(Page::localPlayer);
    ASSERT_TRUE(sourceWindow_.showsColour(Qt::red));
    ASSERT_TRUE(settled(sourceWindow_.view));

    const std::pair<const char*, QString> controls[] = {
        {"playerPrevious", QStringLiteral("Previous")},
        {"playerPlayPause", QStringLiteral("Play")},
        {"playerNext", QStringLiteral("Next")},
        {"playerShuffle", QStringLiteral("Shuffle")},
    };
    for (const auto& [control, text] : controls) {
        SCOPED_TRACE(control);
        EXPECT_TRUE(showsToolTip(sourceWindow_, control, text));
    }

    sourceWindow_.pages.returnToFirstPage();
    test::waitFor(std::move(player));
}

// The remote's controls that cannot act say so when the pointer rests on them, shuffle why it cannot;
// an open tooltip follows its control's state.
TEST_F(SessionPagesTest, theRemoteControlsControlsThatCannotActShowTheirTooltipsWhichFollowTheirState) {
    startShow();
    OutgoingGallerySession outgoing = *source().state().outgoing;
    outgoing.canSourceControl = false;
    outgoing.supportsShuffle = false;
    source().publishState(source().state().withOutgoing(outgoing));
    // Tall enough for the options to stand above the strip without a scroll.
    sourceWindow_.view.resize(820, 1000);
    sourceWindow_.view.show();
    QCoro::Task<> remote = sourceWindow_.pages.push(Page::remoteControl);
    ASSERT_TRUE(settled(sourceWindow_.view));

    const std::pair<const char*, QString> controls[] = {
        {"remotePrevious", QStringLiteral("Previous")},
        {"remotePlayPause", outgoing.state.playing ? QStringLiteral("Pause") : QStringLiteral("Play")},
        {"remoteNext", QStringLiteral("Next")},
        {"remoteShuffle", QStringLiteral("Shuffle isn’t supported (update the app on both devices)")},
    };
    for (const auto& [control, text] : controls) {
        SCOPED_TRACE(control);
        EXPECT_TRUE(showsToolTip(sourceWindow_, control, text));
    }
    // With the pointer still on shuffle, the display turns out to shuffle after all.
    outgoing.supportsShuffle = true;
    source().publishState(source().state().withOutgoing(outgoing));
    EXPECT_TRUE(processEventsUntil(
        [&] { return toolTipOpen(sourceWindow_.view.contentItem(), QStringLiteral("Shuffle")); }));

    sourceWindow_.pages.returnToFirstPage();
    test::waitFor(std::move(remote));
}

TEST_F(SessionPagesTest, aLocalShowShowsItsFirstPhotoAndEndsThroughEndShow) {
    startLocalShow();
    sourceWindow_.view.show();
    QCoro::Task<> player = sourceWindow_.pages.push(Page::localPlayer);
    EXPECT_TRUE(sourceWindow_.showsColour(Qt::red));
    EXPECT_EQ(sourceWindow_.textOf("playerPosition"), QStringLiteral("1 / 3"));

    // Escape asks the stack to pop: the player asks first.
    QTest::keyClick(&sourceWindow_.view, Qt::Key_Escape);
    EXPECT_EQ(sourceWindow_.textOf("confirmMessage"),
              QStringLiteral("The active slideshow will close on this device."));
    sourceWindow_.click("confirmOk");
    test::waitFor(std::move(player));
    EXPECT_EQ(sourceWindow_.navigator().depth(), 1);
    EXPECT_FALSE(source().state().any());
}

TEST_F(SessionPagesTest, thePlayerShowsTheLoadingOfAnIncomingListAndItsFailureWithRetry) {
    const OutgoingGallerySession outgoing = world_.startOutgoing(photos());
    IncomingGallerySession incoming = world_.startIncoming(outgoing);
    displayWindow_.view.show();
    QCoro::Task<> player = displayWindow_.pages.push(Page::remotePlayer);
    EXPECT_EQ(displayWindow_.textOf("playerLoadingText"), QStringLiteral("Preparing photos…"));
    EXPECT_EQ(displayWindow_.textOf("playerLoadedCount"), QStringLiteral("0 / 3"));
    EXPECT_EQ(displayWindow_.textOf("playerLoadingPercent"), QStringLiteral("0%"));
    EXPECT_FALSE(displayWindow_.isShown("playerRetry"));

    incoming.items = {SessionItemRef{outgoing.assets[0].first}};
    incoming.manifestError = QStringLiteral("<b>The photo list could not be loaded</b>");
    display().publishState(display().state().withIncoming(incoming));
    EXPECT_EQ(displayWindow_.textOf("playerLoadingText"),
              QStringLiteral("<b>The photo list could not be loaded</b>"));
    EXPECT_EQ(displayWindow_.shown("playerLoadingText")->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(displayWindow_.textOf("playerLoadedCount"), QStringLiteral("1 / 3"));

    // "Retry" pages the list on from the source; the show then plays.
    displayWindow_.click("playerRetry");
    EXPECT_TRUE(processEventsUntil([&] { return display().state().incoming->items.size() == 3; }));
    EXPECT_TRUE(displayWindow_.showsColour(Qt::red));

    displayWindow_.pages.returnToFirstPage();
    test::waitFor(std::move(player));
    EXPECT_TRUE(display().state().incoming.has_value());
}

// Dialogs are no pages of the stack: a page whose session ends while one of its dialogs is open takes
// the dialog along.
TEST_F(SessionPagesTest, aPageWhoseShowEndsElsewhereClosesWithItsOpenDialog) {
    startShow();
    displayWindow_.view.show();
    QCoro::Task<> player = displayWindow_.pages.push(Page::remotePlayer);
    ASSERT_TRUE(displayWindow_.showsColour(Qt::red));
    displayWindow_.click("playerInterval");
    EXPECT_EQ(displayWindow_.textOf("intervalValue"), QStringLiteral("5"));

    test::waitFor(source().endOutgoingSession(GallerySessionController::EndOutgoing{.rescan = false}));
    test::waitFor(std::move(player));
    EXPECT_EQ(displayWindow_.navigator().depth(), 1);
    EXPECT_TRUE(processEventsUntil([&] { return !displayWindow_.isShown("intervalValue"); }));

    // A push for a session already gone opens nothing.
    test::waitFor(displayWindow_.pages.push(Page::remotePlayer));
    EXPECT_EQ(displayWindow_.navigator().depth(), 1);
}

TEST_F(SessionPagesTest, thePlayersPickersSetTheShowsIntervalAndTransition) {
    startLocalShow();
    sourceWindow_.view.show();
    QCoro::Task<> player = sourceWindow_.pages.push(Page::localPlayer);
    ASSERT_TRUE(sourceWindow_.showsColour(Qt::red));

    sourceWindow_.click("playerInterval");
    sourceWindow_.click("intervalIncrease");
    sourceWindow_.click("intervalIncrease");
    EXPECT_EQ(sourceWindow_.textOf("intervalValue"), QStringLiteral("7"));
    sourceWindow_.click("intervalSet");
    EXPECT_TRUE(processEventsUntil([&] { return source().state().local->state.intervalSeconds == 7; }));

    sourceWindow_.click("playerTransition");
    sourceWindow_.click("transitionChoice3");
    EXPECT_TRUE(processEventsUntil(
        [&] { return source().state().local->state.transitionType == SlideshowTransitionType::Wipe; }));

    sourceWindow_.pages.returnToFirstPage();
    test::waitFor(std::move(player));
}

TEST_F(SessionPagesTest, theRemoteControlShowsThePreparationOnlyAfterHalfASecondThenItsError) {
    const OutgoingGallerySession ready = world_.startOutgoing(photos());
    OutgoingGallerySession preparing = ready;
    preparing.preparing = true;
    preparing.phase = QStringLiteral("availability");
    preparing.progressTotal = 3;
    preparing.progressDone = 1;
    source().publishState(source().state().withOutgoing(preparing));
    sourceWindow_.view.show();
    QCoro::Task<> remote = sourceWindow_.pages.push(Page::remoteControl);
    auto* controller = sourceWindow_.controller<RemoteControlPageController>("remoteControlPage");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->displayName(), QStringLiteral("Bravo"));
    EXPECT_FALSE(sourceWindow_.isShown("remoteControlRing"));
    EXPECT_FALSE(sourceWindow_.isShown("remoteControlPreparationText"));

    pageClock_->advance(500ms);
    EXPECT_EQ(sourceWindow_.textOf("remoteControlPercent"), QStringLiteral("33%"));
    EXPECT_EQ(sourceWindow_.textOf("remoteControlPreparationText"), QStringLiteral("Preparing photos…"));

    preparing.preparing = false;
    preparing.phase = QStringLiteral("failed");
    preparing.error = QStringLiteral("None of the selected photos are available");
    source().publishState(source().state().withOutgoing(preparing));
    EXPECT_EQ(sourceWindow_.textOf("remoteControlPreparationText"),
              QStringLiteral("None of the selected photos are available"));
    EXPECT_FALSE(sourceWindow_.isShown("remoteControlRing"));

    sourceWindow_.pages.returnToFirstPage();
    test::waitFor(std::move(remote));
}

// The first chosen photo turns out unavailable while the show is prepared: the preparation drops it, and
// the remote's preview moves on to the photo that now comes first, under whose name it stands.
TEST_F(SessionPagesTest, theRemoteControlShowsThePhotoThatLeadsOnceAnUnavailableOneIsDropped) {
    const QList<GalleryItem> chosen = photos();
    const OutgoingGallerySession all = world_.startOutgoing(chosen);
    OutgoingGallerySession preparing = all;
    preparing.preparing = true;
    preparing.phase = QStringLiteral("availability");
    source().publishState(source().state().withOutgoing(preparing));
    sourceWindow_.view.show();
    QCoro::Task<> remote = sourceWindow_.pages.push(Page::remoteControl);
    // The preview is made while the show is prepared, and shown once it is ready.
    ASSERT_TRUE(
        processEventsUntil([&] { return anyItemNamed(sourceWindow_.view.contentItem(), "fullPhoto"); }));
    ASSERT_FALSE(sourceWindow_.isShown("remoteControlPreview"));
    const auto previewShows = [&](QQuickItem* preview, Qt::GlobalColor colour) {
        const QColor wanted(colour);
        return processEventsUntil([&] {
            const QPoint middle = middleOf(preview);
            const QColor seen = sourceWindow_.view.grabWindow().pixelColor(middle.x(), middle.y());
            return std::abs(seen.red() - wanted.red()) < 40 && std::abs(seen.green() - wanted.green()) < 40 &&
                   std::abs(seen.blue() - wanted.blue()) < 40;
        });
    };

    OutgoingGallerySession ready = all;
    ready.items = chosen.mid(1);
    ready.assets.erase(ready.assets.begin());
    ready.preparing = false;
    ready.phase = QStringLiteral("ready");
    source().publishState(source().state().withOutgoing(ready));
    QQuickItem* preview = sourceWindow_.shown("remoteControlPreview");
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(previewShows(preview, Qt::green));
    EXPECT_EQ(sourceWindow_.textOf("remoteItemName"), QStringLiteral("photo-1.jpg"));

    sourceWindow_.pages.returnToFirstPage();
    test::waitFor(std::move(remote));
}

TEST_F(SessionPagesTest, theRemoteControlStaysWhileTheDisplayCannotBeToldOfTheEnd) {
    // A display that went away without a word.
    world_.display.installation->stop();
    world_.startOutgoing({world_.fileItem(QStringLiteral("a.jpg"), "a")});
    sourceWindow_.view.show();
    QCoro::Task<> remote = sourceWindow_.pages.push(Page::remoteControl);
    auto* controller = sourceWindow_.controller<RemoteControlPageController>("remoteControlPage");
    ASSERT_NE(controller, nullptr);

    // Escape asks the stack to pop: the page asks whether to end the show there.
    EXPECT_FALSE(sourceWindow_.navigator().requestPop());
    sourceWindow_.click("confirmOk");
    ASSERT_TRUE(processEventsUntil([&] { return controller->ending(); }));
    EXPECT_TRUE(processEventsUntil([&] { return !controller->ending(); }));

    EXPECT_EQ(sourceWindow_.navigator().depth(), 2);
    EXPECT_TRUE(source().state().outgoing.has_value());
    const SnackBars& bars = sourceWindow_.snackBars();
    EXPECT_TRUE(bars.errorColors());
    EXPECT_EQ(bars.message(),
              QStringLiteral("Could not confirm that the slideshow closed on Bravo. Check the "
                             "connection and try again."));

    // The show ends here without the display (its give-up, say): the page goes with it.
    test::waitFor(source().endOutgoingSession(
        GallerySessionController::EndOutgoing{.notifyDisplay = false, .rescan = false}));
    test::waitFor(std::move(remote));
    EXPECT_EQ(sourceWindow_.navigator().depth(), 1);
}

// The pop answers at once, while the page slides out showing its controller's texts; the controller goes
// once the stack has let go of the page, and no binding sees it go.
TEST_F(SessionPagesTest, aClosedPageKeepsItsTextsWhileItSlidesOutAndItsControllerGoesAfter) {
    const OutgoingGallerySession outgoing = world_.startOutgoing(photos());
    world_.startIncoming(outgoing);
    displayWindow_.view.show();
    QCoro::Task<> pushed = displayWindow_.pages.push(Page::remotePlayer);
    const QPointer<QQuickItem> loaded = displayWindow_.shown("playerLoadedCount");
    const QPointer<SlideshowPlayerController> controller =
        displayWindow_.controller<SlideshowPlayerController>("slideshowPlayer");
    ASSERT_NE(controller, nullptr);
    QQuickItem* stack = displayWindow_.view.rootObject()->findChild<QQuickItem*>(QStringLiteral("pageStack"));
    const auto busy = [stack] { return stack->property("busy").toBool(); };
    ASSERT_TRUE(processEventsUntil([&] { return !busy(); }));
    QtWarningCapture messages;

    displayWindow_.pages.returnToFirstPage();
    EXPECT_TRUE(pushed.isReady());
    ASSERT_TRUE(busy());
    QStringList seen;
    bool controllerStayed = true;
    ASSERT_TRUE(processEventsUntil([&] {
        if (!busy())
            return true;
        seen.append(loaded ? loaded->property("text").toString() : QString());
        controllerStayed = controllerStayed && !controller.isNull();
        return false;
    }));
    EXPECT_EQ(seen, QStringList(seen.size(), QStringLiteral("0 / 3")));
    EXPECT_TRUE(controllerStayed);

    EXPECT_TRUE(processEventsUntil([&] { return controller.isNull() && loaded.isNull(); }));
    EXPECT_EQ(messages.take().join(u'\n').toStdString(), "");
    test::waitFor(std::move(pushed));
}

// The root view goes while a page slides out (the window closed): the page's item goes with it at once,
// and its controller too.
TEST_F(SessionPagesTest, aPageSlidingOutWhenTheViewGoesTakesItsControllerAlong) {
    startLocalShow();
    sourceWindow_.view.show();
    QCoro::Task<> pushed = sourceWindow_.pages.push(Page::localPlayer);
    const QPointer<SlideshowPlayerController> controller =
        sourceWindow_.controller<SlideshowPlayerController>("slideshowPlayer");
    ASSERT_NE(controller, nullptr);
    QQuickItem* stack = sourceWindow_.view.rootObject()->findChild<QQuickItem*>(QStringLiteral("pageStack"));
    ASSERT_TRUE(processEventsUntil([&] { return !stack->property("busy").toBool(); }));
    QtWarningCapture messages;

    sourceWindow_.pages.returnToFirstPage();
    ASSERT_TRUE(stack->property("busy").toBool());
    EXPECT_FALSE(controller.isNull());
    sourceWindow_.view.setSource(QUrl());
    EXPECT_TRUE(controller.isNull());
    EXPECT_EQ(messages.take().join(u'\n').toStdString(), "");
    test::waitFor(std::move(pushed));
}

// In Arabic the remote's status reads its position from the first photo, "1 / 3", as the player does,
// and not the other way round beside the Arabic words.
TEST_F(SessionPagesTest, theRemoteControlsPositionReadsLeftToRightInArabic) {
    test::waitFor(localeSettings().selectLocale(AppLocale::Ar));
    startShow();
    sourceWindow_.view.show();
    QCoro::Task<> remote = sourceWindow_.pages.push(Page::remoteControl);
    QQuickItem* label = sourceWindow_.shown("remoteStatus");
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return label->property("text").toString().contains(u'1'); }));
    const QString status = label->property("text").toString();

    QTextLayout layout(status, label->property("font").value<QFont>());
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(2000);
    layout.endLayout();
    // Where the cursor stands right after the "1" and right before the "3", inside the position's run.
    EXPECT_LT(line.cursorToX(status.indexOf(u'1') + 1), line.cursorToX(status.indexOf(u'3')))
        << status.toStdString();

    sourceWindow_.pages.returnToFirstPage();
    test::waitFor(std::move(remote));
    test::waitFor(localeSettings().selectLocale(AppLocale::En));
}

TEST_F(SessionPagesTest, thePlayersTextsFollowALanguageChangeWhileItIsOpen) {
    const OutgoingGallerySession outgoing = world_.startOutgoing(photos());
    world_.startIncoming(outgoing);
    displayWindow_.view.show();
    QCoro::Task<> pushed = displayWindow_.pages.push(Page::remotePlayer);

    const std::pair<AppLocale, QString> cases[] = {
        {AppLocale::De, QStringLiteral("Fotos werden vorbereitet…")},
        {AppLocale::En, QStringLiteral("Preparing photos…")},
    };
    for (const auto& [locale, text] : cases) {
        test::waitFor(localeSettings().selectLocale(locale));
        EXPECT_EQ(displayWindow_.textOf("playerLoadingText"), text);
    }

    displayWindow_.pages.returnToFirstPage();
    test::waitFor(std::move(pushed));
}

} // namespace
