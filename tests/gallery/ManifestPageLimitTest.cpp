#include "gallery/fixtures/FakeSessionSource.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/session/ManifestRefs.h"
#include "gallery/session/SessionIdentifiers.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

// A page of `count` refs with distinct well-formed ids, as a source would write it.
QByteArray pageOf(int count) {
    QByteArray body = QByteArrayLiteral(R"({"items":[)");
    body.reserve(static_cast<qsizetype>(count) * 42 + 16);
    for (int index = 0; index < count; ++index) {
        if (index > 0)
            body.append(',');
        body.append(R"({"id":")");
        body.append(QByteArray::number(index, 16).rightJustified(32, '0'));
        body.append(R"("})");
    }
    body.append("]}");
    return body;
}

// The display pages the item list of a session from a source that answers what the test sets, through
// the display's real session client.
class ManifestPageLimit : public ::testing::Test {
protected:
    GallerySessionController& display() { return world_.display.controller(); }

    // A session of the fake source whose first 32 refs came with the request, of `itemCount` in all.
    void showFromFake(int itemCount) {
        IncomingGallerySession session;
        session.sessionId = newSessionId();
        session.token = newSessionToken();
        session.source = fake_.device();
        session.itemCount = itemCount;
        for (int index = 0; index < 32; ++index)
            session.items.append(SessionItemRef{newOpaqueId()});
        display().publishState(display().state().withIncoming(session));
    }

    void TearDown() override {
        test::waitFor(display().endIncomingSession(
            GallerySessionController::EndIncoming{.notifySource = false, .rescan = false}));
    }

    SessionWorld world_;
    FakeSessionSource fake_{std::make_shared<FakeClock>()};
};

// A page larger than the body limit is cut off before it is read, a page with more refs than asked for
// is refused however small, and either leaves the session with its manifest error and nothing added.
TEST_F(ManifestPageLimit, aPageOverTheLimitOrWithMoreRefsThanAskedForEndsTheListWithItsError) {
    struct Case {
        const char* name;
        int refs;
    };
    const Case cases[] = {{"aMillionRefs", 1'000'000}, {"oneMoreThanAsked", ManifestRefs::pageSize + 1}};
    for (const Case& c : cases) {
        const QByteArray body = pageOf(c.refs);
        fake_.itemsAnswer = [body](const ServerRequest&) {
            return ServerResponse::bytes(200, "application/json", body);
        };
        showFromFake(2'000);
        test::waitFor(display().fetchManifest());
        const IncomingGallerySession& incoming = *display().state().incoming;
        EXPECT_EQ(incoming.manifestError, QStringLiteral("Failed to connect")) << c.name;
        EXPECT_EQ(incoming.items.size(), 32) << c.name;
        test::waitFor(display().endIncomingSession(
            GallerySessionController::EndIncoming{.notifySource = false, .rescan = false}));
    }
}

// A full page within the limit is taken, so that the limits leave honest sources alone.
TEST_F(ManifestPageLimit, aFullPageWithinTheLimitIsTaken) {
    const QByteArray body = pageOf(ManifestRefs::pageSize);
    fake_.itemsAnswer = [body](const ServerRequest&) {
        return ServerResponse::bytes(200, "application/json", body);
    };
    showFromFake(32 + ManifestRefs::pageSize);
    test::waitFor(display().fetchManifest());
    const IncomingGallerySession& incoming = *display().state().incoming;
    EXPECT_FALSE(incoming.manifestError);
    EXPECT_EQ(incoming.items.size(), 32 + ManifestRefs::pageSize);
}

} // namespace
