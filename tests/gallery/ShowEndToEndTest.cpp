#include "core/platform/PlatformServices.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/fixtures/TestImages.h"
#include "gallery/session/FetchedPictureDecoder.h"
#include "support/EventLoopWait.h"
#include "support/FakeAppWindow.h"
#include "support/FakeClock.h"
#include "support/FakeSessionStartPage.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString gallerySessionLogger = QStringLiteral("GallerySession");

// A photo of its own size for each index, so that a decoded picture tells which item it shows.
QSize photoSize(int index) {
    return QSize(64 + 4 * index, 48);
}

} // namespace

// Whole shows between two installations over loopback TLS, paired as users pair them, each side through
// its own controller, routes and clients. Time stands still unless a test moves it, so that no poll or
// autoplay steps in between the steps a test takes.
class ShowEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        display_ = world_.pair();
        PlatformServices::instance().registerAppWindow(&window_);
    }

    void TearDown() override {
        world_.source.pages->closeAll();
        test::waitFor(source().endOutgoingSession(
            GallerySessionController::EndOutgoing{.notifyDisplay = false, .rescan = false}));
        test::waitFor(display().endIncomingSession(
            GallerySessionController::EndIncoming{.notifySource = false, .rescan = false}));
        world_.display.pages->closeAll();
        // What the ready sessions set off on their own runs out: the first picture made ahead, the
        // selection kept as a recent album.
        processEventsUntil([&] {
            const qsizetype ready = tracedStartingWith(QStringLiteral("PREP remote ready"));
            return tracedStartingWith(QStringLiteral("PREP first rendition")) == ready &&
                   tracedStartingWith(QStringLiteral("PREP recent write")) == ready;
        });
        PlatformServices::instance().registerAppWindow(nullptr);
    }

    GallerySessionController& source() { return world_.source.controller(); }
    GallerySessionController& display() { return world_.display.controller(); }

    QList<GalleryItem> photos(int count) {
        QList<GalleryItem> items;
        for (int index = 0; index < count; ++index) {
            const QSize size = photoSize(index);
            items.append(
                world_.fileItem(QStringLiteral("photo-%1.jpg").arg(index),
                                testimages::encode(testimages::halves(size.width(), size.height()))));
        }
        return items;
    }

    // Starts the show from the source and runs until the display plays it with its whole item list and
    // the source holds the display's answer.
    void startShow(const QList<GalleryItem>& items) {
        test::waitFor(source().startOutgoingSession(page_, items, display_));
        ASSERT_TRUE(processEventsUntil([&] {
            const std::optional<OutgoingGallerySession>& outgoing = source().state().outgoing;
            const std::optional<IncomingGallerySession>& incoming = display().state().incoming;
            return outgoing && outgoing->phase == QLatin1String("ready") && incoming &&
                   incoming->items.size() == incoming->itemCount && !world_.display.pages->pushed.isEmpty();
        })) << page_->errors.join(QLatin1Char('\n')).toStdString();
    }

    // The display's picture of the item at `index` of its list, as its player would fetch it.
    std::optional<QImage> fetchDisplayPicture(int index) {
        const QString assetId = display().state().incoming->items.at(index).id;
        const std::optional<QByteArray> bytes = test::waitFor(
            display().fetchSessionAsset(assetId, GalleryAssetVariant::Display, display().displayEdge()));
        if (!bytes)
            return std::nullopt;
        return FetchedPictureDecoder::decode(*bytes);
    }

    bool traced(const QString& line) const {
        return log_.count(gallerySessionLogger, QStringLiteral("[Gallery] ") + line) > 0;
    }
    qsizetype tracedStartingWith(const QString& prefix) const {
        return std::count_if(log_.records().begin(), log_.records().end(), [&](const LogRecord& record) {
            return record.loggerName == gallerySessionLogger &&
                   record.message.startsWith(QStringLiteral("[Gallery] ") + prefix);
        });
    }
    static qsizetype linesStartingWith(const QStringList& lines, const QString& prefix) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const QString& line) { return line.startsWith(prefix); });
    }

    LogCapture log_;
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    SessionWorld world_{clock_};
    // The source's record of the display: the device the user taps.
    Device display_;
    std::shared_ptr<FakeSessionStartPage> page_ = std::make_shared<FakeSessionStartPage>();
    FakeAppWindow window_;
};

TEST_F(ShowEndToEnd, aStartRunsThroughToTheDisplaysPlayerWithTheTracesOfBothSides) {
    // More photos than the request carries, so that the display pages the rest of the list.
    const QList<GalleryItem> items = photos(40);
    startShow(items);

    EXPECT_EQ(world_.source.pages->pushed, QList<SessionPages::Page>{SessionPages::Page::remoteControl});
    EXPECT_EQ(world_.display.pages->pushed, QList<SessionPages::Page>{SessionPages::Page::remotePlayer});
    EXPECT_TRUE(page_->errors.isEmpty()) << page_->errors.join(QLatin1Char('\n')).toStdString();

    // The display plays the source's items, in the source's order, and the source holds its answer.
    const OutgoingGallerySession outgoing = *source().state().outgoing;
    const IncomingGallerySession incoming = *display().state().incoming;
    EXPECT_EQ(incoming.sessionId, outgoing.sessionId);
    ASSERT_EQ(incoming.items.size(), 40);
    for (int index = 0; index < 40; ++index) {
        EXPECT_EQ(incoming.items.at(index).id, outgoing.assets.at(index).first) << "item " << index;
        EXPECT_EQ(outgoing.assets.at(index).second, items.at(index)) << "item " << index;
    }
    EXPECT_FALSE(outgoing.preparing);
    EXPECT_TRUE(outgoing.remoteReachable);
    EXPECT_TRUE(outgoing.canSourceControl);
    EXPECT_TRUE(outgoing.supportsShuffle);
    EXPECT_EQ(outgoing.state, incoming.state);
    EXPECT_EQ(source().displayEdge(), 1280);
    EXPECT_EQ(display().displayEdge(), 1280);

    // The player's first picture comes from the source and decodes: the first photo, upright, at the
    // display's edge at most.
    const std::optional<QImage> first = fetchDisplayPicture(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), photoSize(0));
    EXPECT_GT(QColor(first->pixel(4, first->height() / 2)).red(), 200);

    // Each side's in-app log has its START line, the source's traces its preparation and the display's
    // its acceptance and list.
    EXPECT_TRUE(world_.source.networkLog().contains(
        QStringLiteral("[Gallery] START outgoing preparing device=\"Bravo\" items=40")));
    EXPECT_TRUE(world_.display.networkLog().contains(
        QStringLiteral("[Gallery] START incoming device=\"Alpha\" items=40 display@1280")));
    EXPECT_EQ(
        linesStartingWith(world_.display.networkLog(), QStringLiteral("[Gallery] RECEIVE display@1280 ")), 1);
    EXPECT_EQ(tracedStartingWith(
                  QStringLiteral("PREP availability completed items=40 available=40 unavailable=0 ")),
              1);
    EXPECT_EQ(tracedStartingWith(QStringLiteral("PREP session request start items=40 elapsedMs=")), 1);
    EXPECT_EQ(tracedStartingWith(QStringLiteral("PREP session request completed status=200 elapsedMs=")), 1);
    EXPECT_EQ(tracedStartingWith(
                  QStringLiteral("PREP remote ready device=\"Bravo\" items=40 display@1280 elapsedMs=")),
              1);
    EXPECT_EQ(tracedStartingWith(QStringLiteral("RECEIVE accept completed initial=32/40 elapsedMs=")), 1);
    EXPECT_TRUE(traced(QStringLiteral("RECEIVE manifest start loaded=32/40")));
    EXPECT_EQ(
        tracedStartingWith(QStringLiteral("RECEIVE manifest page offset=32 count=8 loaded=40/40 elapsedMs=")),
        1);
    EXPECT_EQ(tracedStartingWith(QStringLiteral("RECEIVE manifest complete items=40 elapsedMs=")), 1);
}

TEST_F(ShowEndToEnd, aSecondSourceThatStartsWhileAShowRunsIsToldTheDisplayIsBusy) {
    startShow(photos(2));
    const IncomingGallerySession running = *display().state().incoming;

    SessionWorld::Side& other = world_.addInstallation(QStringLiteral("Charlie"));
    const Device displayOfOther = world_.pair(other, world_.display);
    auto otherPage = std::make_shared<FakeSessionStartPage>();
    test::waitFor(other.controller().startOutgoingSession(otherPage, photos(2), displayOfOther));
    ASSERT_TRUE(processEventsUntil([&] { return !otherPage->errors.isEmpty(); }));

    EXPECT_EQ(otherPage->errors, QStringList{QStringLiteral("Bravo: Busy with another show")});
    EXPECT_FALSE(other.controller().state().outgoing);
    // The running show goes on, untouched.
    EXPECT_EQ(display().state().incoming, running);
    EXPECT_TRUE(source().state().outgoing);
}
