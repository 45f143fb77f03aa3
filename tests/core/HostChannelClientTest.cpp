/*
 * Tests the typed client of a host channel against handlers that play the host. Arguments leave as
 * named entries of a map, replies come back through the event loop, and error replies surface as a
 * thrown ChannelError. The tests install a handler where they need one, start a client call and
 * let waitFor turn the loop until its task ends.
 */
#include "core/channel/HostChannelClient.h"
#include "core/channel/ChannelError.h"

#include <gtest/gtest.h>

#include "support/WaitFor.h"
#include <QTimer>

namespace {

class HostChannelClientTest : public ::testing::Test {
protected:
    HostChannelClientTest()
        : channel(MethodChannel::named(QStringLiteral("test.channel"))) {}
    // A handler may refer to locals of the test body, which are gone by now, so it must not stay
    // on the channel.
    ~HostChannelClientTest() override { channel.setHandler({}); }

    MethodChannel& channel;
};

TEST_F(HostChannelClientTest, aReplyArrivesThroughTheEventLoopWithTheMethodsArguments) {
    QString seenMethod;
    QVariantMap seenArguments;
    channel.setHandler(
        [&](const QString& method, const QVariantMap& arguments, MethodChannel::Respond respond) {
            seenMethod = method;
            seenArguments = arguments;
            respond(ChannelReply::success(QByteArray("jpeg")));
        });
    HostChannelClient client(channel);
    // The task is kept instead of awaited at once, so that its state can be checked before the
    // event loop has had a turn.
    QCoro::Task<QByteArray> call = client.createGalleryRendition(QStringLiteral("/photos/a.jpg"), 1280, 85);
    // The handler answered at once, yet the caller must not have its reply before the loop turns.
    EXPECT_FALSE(call.isReady());
    EXPECT_EQ(test::waitFor(std::move(call)), QByteArray("jpeg"));
    EXPECT_EQ(seenMethod, QStringLiteral("createGalleryRendition"));
    EXPECT_EQ(seenArguments.value(QStringLiteral("path")).toString(), QStringLiteral("/photos/a.jpg"));
    EXPECT_EQ(seenArguments.value(QStringLiteral("maxEdge")).toInt(), 1280);
    EXPECT_EQ(seenArguments.value(QStringLiteral("quality")).toInt(), 85);
}

TEST_F(HostChannelClientTest, anErrorReplyThrowsItsCodeAndALaterAnswerIsDelivered) {
    channel.setHandler([](const QString&, const QVariantMap&, MethodChannel::Respond respond) {
        // The lambda holds its own copy of respond, since the handler has returned by the time the
        // timer fires 5 ms later.
        QTimer::singleShot(5, [respond] {
            respond(
                ChannelReply::error(QStringLiteral("gallery-picker-failed"), QStringLiteral("no portal")));
            respond(ChannelReply::success(QVariantList{})); // a second answer is ignored
        });
    });
    HostChannelClient client(channel);
    try {
        test::waitFor(client.pickGalleryPhotos({QStringLiteral("jpg")}));
        // Without this line a call that returned normally would skip the catch block and let the
        // test pass.
        FAIL() << "expected an error";
    } catch (const ChannelError& error) {
        EXPECT_EQ(error.code(), QStringLiteral("gallery-picker-failed"));
        EXPECT_EQ(error.message(), QStringLiteral("no portal"));
        EXPECT_FALSE(error.isNotImplemented());
    }
}

TEST_F(HostChannelClientTest, anUnknownMethodOrNoHandlerIsNotImplemented) {
    HostChannelClient client(channel);
    // The round without a handler must come first, because a handler installed in the loop stays
    // on the channel for the rest of the test.
    for (const bool withHandler : {false, true}) {
        if (withHandler)
            channel.setHandler([](const QString&, const QVariantMap&, MethodChannel::Respond respond) {
                respond(ChannelReply::notImplemented());
            });
        try {
            test::waitFor(client.isAppWindowOnTop());
            FAIL() << "expected not implemented";
        } catch (const ChannelError& error) {
            EXPECT_TRUE(error.isNotImplemented());
        }
    }
}

TEST_F(HostChannelClientTest, missingReplyValuesReadAsTheEmptyAnswer) {
    channel.setHandler([](const QString&, const QVariantMap&, MethodChannel::Respond respond) {
        // Success without a value is not an error: the client turns it into false for a flag, and
        // into an empty list or string for the other two calls.
        respond(ChannelReply::success());
    });
    HostChannelClient client(channel);
    EXPECT_FALSE(test::waitFor(client.launchAtLoginIsEnabled()));
    EXPECT_TRUE(test::waitFor(client.pickGalleryPhotos({})).isEmpty());
    EXPECT_TRUE(test::waitFor(client.resolveSecurityScopedBookmark(QStringLiteral("AA=="))).isEmpty());
}

} // namespace
