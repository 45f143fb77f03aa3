#include "core/platform/PlatformServices.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/fixtures/TestImages.h"
#include "gallery/session/FetchedPictureDecoder.h"
#include "network/clients/ApiClients.h"
#include "network/clients/ApiClientsProvider.h"
#include "network/server/HttpRouter.h"
#include "network/server/HttpServer.h"
#include "network/server/JsonResponse.h"
#include "network/server/ServerService.h"
#include "support/EventLoopWait.h"
#include "support/FakeAppWindow.h"
#include "support/FakeClock.h"
#include "support/FakeSessionStartPage.h"
#include "support/LogCapture.h"
#include "support/TestIdentity.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString gallerySessionLogger = QStringLiteral("GallerySession");

// A photo of its own size for each index, so that a decoded picture tells which item it shows.
QSize photoSize(int index) {
    return QSize(64 + 4 * index, 48);
}

QCoro::Task<ServerResponse> recordAndRefuse(QStringList* seen, ServerRequest request) {
    seen->append(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
    co_return jsonResponse(503, QStringLiteral("Unavailable"));
}

// A server on a peer's port that presents the peer's certificate, so that pinned requests to the peer
// reach it; it notes each request to the routes a source may call and refuses it.
class RequestRecorder {
public:
    RequestRecorder(std::shared_ptr<Clock> clock, const TestIdentity& identity, int port) {
        auto router = std::make_shared<HttpRouter>();
        const auto record = [seen = &seen_](ServerRequest request) {
            return recordAndRefuse(seen, std::move(request));
        };
        const QString session = QStringLiteral("/vorelt/remote/gallery/session/:sessionId");
        router->get(QStringLiteral("/vorelt/remote/info"), record);
        router->post(QStringLiteral("/vorelt/remote/hello"), record);
        router->del(session, record);
        router->get(session + QStringLiteral("/state"), record);
        router->post(session + QStringLiteral("/command"), record);
        server_ = std::make_unique<HttpServer>(router, std::move(clock));
        server_->listen(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(port), identity.tls);
    }

    const QStringList& seen() const { return seen_; }

private:
    QStringList seen_;
    std::unique_ptr<HttpServer> server_;
};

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
    // Its remote control, left open as a user would have it, closes so that its start can finish.
    other.pages->closeAll();
}

TEST_F(ShowEndToEnd, aWholeShowFollowsEveryCommandOfTheSourceInOrderUntilTheSourceEndsIt) {
    startShow(photos(5));
    // The player's first picture, so that both sides have traffic to sum up.
    ASSERT_TRUE(fetchDisplayPicture(0));

    const auto shownItem = [](const PresentationState& state) {
        return state.shuffle ? state.shuffleOrder.at(state.currentIndex) : state.currentIndex;
    };
    const auto displayed = [&] { return display().state().incoming->state; };
    struct Step {
        const char* action;
        Json value;
        std::function<void(PresentationState&)> change;
    };
    const Step steps[] = {
        {"next", nullptr, [](PresentationState& s) { s.currentIndex = 1; }},
        {"previous", nullptr, [](PresentationState& s) { s.currentIndex = 0; }},
        {"jump", 4, [](PresentationState& s) { s.currentIndex = 4; }},
        {"loop", false, [](PresentationState& s) { s.loop = false; }},
        // On the last photo without loop the show stays where it is.
        {"next", nullptr, [](PresentationState&) {}},
        {"loop", true, [](PresentationState& s) { s.loop = true; }},
        {"next", nullptr, [](PresentationState& s) { s.currentIndex = 0; }},
        {"interval", 10, [](PresentationState& s) { s.intervalSeconds = 10; }},
        {"transition", "fade",
         [](PresentationState& s) { s.transitionType = SlideshowTransitionType::Fade; }},
        {"jump", 2, [](PresentationState& s) { s.currentIndex = 2; }},
        // Shuffled, the photo on screen stays, now at its place in the display's new order.
        {"shuffle", true,
         [&](PresentationState& s) {
             s.shuffle = true;
             s.shuffleOrder = displayed().shuffleOrder;
             s.currentIndex = static_cast<int>(s.shuffleOrder.indexOf(2));
             s.orderRevision += 1;
         }},
        {"next", nullptr, [](PresentationState& s) { s.currentIndex = (s.currentIndex + 1) % 5; }},
        {"shuffle", false,
         [&](PresentationState& s) {
             s.currentIndex = shownItem(s);
             s.shuffle = false;
             s.shuffleOrder.clear();
             s.orderRevision += 1;
         }},
        {"playing", false, [](PresentationState& s) { s.playing = false; }},
    };

    PresentationState expected = displayed();
    ASSERT_TRUE(expected.playing);
    ASSERT_TRUE(expected.loop);
    for (const Step& step : steps) {
        const std::string name = std::string(step.action) + " " + step.value.dump();
        test::waitFor(source().remoteCommand(QString::fromLatin1(step.action), step.value));
        step.change(expected);
        expected.revision += 1;
        ASSERT_EQ(displayed(), expected) << name;
        EXPECT_EQ(source().state().outgoing->state, expected) << name;
    }
    EXPECT_EQ(display().state().incoming->remoteNavigationCount, 7);

    EXPECT_TRUE(test::waitFor(source().endOutgoingSessionOnce()));
    ASSERT_TRUE(processEventsUntil([&] { return !display().state().incoming; }));
    EXPECT_FALSE(source().state().outgoing);
    EXPECT_EQ(world_.display.pages->returns, 1);

    // Each in-app log tells the show from its START to its STOP, then what it moved.
    const auto startStopSummary = [](const QStringList& log, const QString& start, const QString& stop,
                                     const QString& summary) {
        const auto at = [&](const QString& prefix) {
            return std::find_if(log.begin(), log.end(),
                                [&](const QString& line) { return line.startsWith(prefix); }) -
                   log.begin();
        };
        const qsizetype startAt = at(start), stopAt = at(stop), summaryAt = at(summary);
        return startAt < stopAt && stopAt < summaryAt && summaryAt < log.size();
    };
    EXPECT_TRUE(
        startStopSummary(world_.source.networkLog(),
                         QStringLiteral("[Gallery] START outgoing preparing device=\"Bravo\" items=5"),
                         QStringLiteral("[Gallery] STOP outgoing device=\"Bravo\""),
                         QStringLiteral("[Gallery] SUMMARY sent=1/")))
        << world_.source.networkLog().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(
        startStopSummary(world_.display.networkLog(),
                         QStringLiteral("[Gallery] START incoming device=\"Alpha\" items=5 display@1280"),
                         QStringLiteral("[Gallery] STOP incoming device=\"Alpha\""),
                         QStringLiteral("[Gallery] SUMMARY received=1/")))
        << world_.display.networkLog().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ShowEndToEnd, aShowEndedOnTheDisplayEndsOnTheSource) {
    startShow(photos(2));

    test::waitFor(display().endIncomingSession(GallerySessionController::EndIncoming{}));
    ASSERT_TRUE(processEventsUntil([&] { return !source().state().outgoing; }));

    EXPECT_FALSE(display().state().incoming);
    EXPECT_TRUE(world_.display.networkLog().contains(
        QStringLiteral("[Gallery] STOP incoming device=\"Alpha\" reason=display")));
    EXPECT_TRUE(world_.source.networkLog().contains(
        QStringLiteral("[Gallery] STOP outgoing device=\"Bravo\" reason=display")));
    EXPECT_FALSE(world_.display.wakeLock->held);
    EXPECT_FALSE(world_.source.wakeLock->held);
}

TEST_F(ShowEndToEnd, aDisplayThatFallsSilentIsGivenUpThirtySecondsAfterTheFirstFailedPoll) {
    startShow(photos(2));
    // Paused, the display has nothing of its own to report to the source.
    test::waitFor(source().remoteCommand(QStringLiteral("playing"), false));
    const int displayPort = world_.display.installation->port();
    // The report of the pause that the display sends as it pauses reaches the source before the display's
    // server goes: taken later, it would be the display's word after the source found it silent, and
    // would call the give-up off.
    const PinnedHttpClient& displaysClient =
        world_.display.installation->container().get(apiClientsProvider).sessionClient->pinnedClient();
    const QString sourceHost = QStringLiteral("127.0.0.1");
    const int sourcePort = world_.source.installation->port();
    ASSERT_TRUE(processEventsUntil([&] {
        return displaysClient.activeRequests(sourceHost, sourcePort) == 0 &&
               displaysClient.waitingRequests(sourceHost, sourcePort) == 0;
    }));

    // The display's listening socket closes under its sessions, as when its process dies: nothing tells
    // the source, and the display keeps its show.
    world_.display.installation->server().state()->httpServer->close();
    // Each tick's polls, the source's of the display and the display's of the source, come back before
    // the next tick: the clock stands still while their connections are made, so that no time-out of a
    // connection or of a handshake falls due while real time has not yet let it through.
    const auto pollsReturn = [&] {
        return processEventsUntil([&] { return !source().isPollInFlight() && !display().isPollInFlight(); });
    };
    clock_->advance(GallerySessionController::statePollInterval);
    ASSERT_TRUE(processEventsUntil([&] { return !source().state().outgoing->remoteReachable; }));
    EXPECT_TRUE(source().isGiveUpArmed());
    ASSERT_TRUE(pollsReturn());

    // Later polls fail as well without moving the give-up: it counts from the first failure.
    for (int poll = 2; poll <= 10; ++poll) {
        clock_->advance(GallerySessionController::statePollInterval);
        ASSERT_TRUE(source().isPollInFlight()) << poll;
        ASSERT_TRUE(pollsReturn()) << poll;
    }
    // 30 s on the source's clock; the give-up is due 30 s after the failure at 3 s.
    clock_->advance(2s);
    ASSERT_TRUE(source().state().outgoing);
    EXPECT_FALSE(source().state().outgoing->remoteReachable);

    // Whatever the source sends to the display's address from now on reaches a stand-in that presents
    // the display's certificate.
    RequestRecorder standIn(clock_, TestIdentity::named(QStringLiteral("Bravo")), displayPort);
    clock_->advance(1s);
    EXPECT_FALSE(source().state().outgoing);
    EXPECT_TRUE(world_.source.networkLog().contains(
        QStringLiteral("[Gallery] STOP outgoing device=\"Bravo\" reason=gave-up")));
    // The end's quick scan probes the display after any word to it would have been answered: none was.
    ASSERT_TRUE(processEventsUntil([&] {
        return standIn.seen().contains(QStringLiteral("GET /vorelt/remote/info"));
    })) << standIn.seen().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(std::any_of(standIn.seen().begin(), standIn.seen().end(), [](const QString& request) {
        return request.startsWith(QLatin1String("DELETE "));
    })) << standIn.seen().join(QLatin1Char('\n')).toStdString();
    // The display was never told.
    EXPECT_TRUE(display().state().incoming);
}
