/*
 * Checks how the autostart setting is carried over to the host: the current state is read first, a
 * write follows only if it differs, and a failure gives false with one logged warning. The fixture
 * plays the host on a method channel, keeping a flag and a list of the calls it received. Tests
 * set the flag or a failure, run the coroutine to its end through apply, then look at the result,
 * the calls and the log.
 */
#include "core/autostart/AutoStart.h"
#include "core/channel/MethodChannel.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

// A host that keeps a launch-at-login flag, or fails every call when told to.
class AutoStartTest : public ::testing::Test {
protected:
    AutoStartTest()
        : channel_(MethodChannel::named(QStringLiteral("test.autostart"))) {
        channel_.setHandler(
            [this](const QString& method, const QVariantMap& arguments, MethodChannel::Respond respond) {
                calls_ << method;
                // A set failure goes before the method check, so even the first read fails and no
                // write is reached.
                if (failure_) {
                    respond(*failure_);
                } else if (method == QStringLiteral("launchAtLoginIsEnabled")) {
                    respond(ChannelReply::success(enabled_));
                } else if (method == QStringLiteral("launchAtLoginEnable")) {
                    enabled_ = arguments.value(QStringLiteral("enable")).toBool();
                    respond(ChannelReply::success());
                } else {
                    respond(ChannelReply::notImplemented());
                }
            });
    }
    // The channel is held by reference and its handler captures this fixture, so the handler has
    // to go before the fixture does.
    ~AutoStartTest() override { channel_.setHandler({}); }

    // The temporary client lives until the end of the full expression, and so until waitFor has
    // returned the coroutine's result.
    bool apply(bool enable) { return test::waitFor(applyAutostart(enable, HostChannelClient(channel_))); }

    MethodChannel& channel_;
    QStringList calls_;
    bool enabled_ = false;
    std::optional<ChannelReply> failure_;
};

TEST_F(AutoStartTest, changesTheEntryOnlyWhenItDiffersFromTheSetting) {
    enabled_ = true;
    EXPECT_TRUE(apply(true));
    EXPECT_EQ(calls_, QStringList{QStringLiteral("launchAtLoginIsEnabled")});

    calls_.clear();
    // The flag is on and off is wanted, so the read is followed by a write. The same request below
    // finds the flag already off and stops after the read.
    EXPECT_TRUE(apply(false));
    EXPECT_EQ(calls_,
              (QStringList{QStringLiteral("launchAtLoginIsEnabled"), QStringLiteral("launchAtLoginEnable")}));
    EXPECT_FALSE(enabled_);

    calls_.clear();
    EXPECT_TRUE(apply(false));
    EXPECT_EQ(calls_, QStringList{QStringLiteral("launchAtLoginIsEnabled")});
    EXPECT_TRUE(apply(true));
    EXPECT_TRUE(enabled_);
}

TEST_F(AutoStartTest, aFailingHostGivesFalseAndOneWarning) {
    for (const ChannelReply& failure : {ChannelReply::error(QStringLiteral("launch-at-login-failed"),
                                                            QStringLiteral("Read-only file system")),
                                        ChannelReply::notImplemented()}) {
        failure_ = failure;
        // A new capture for each round keeps the count at 1. One shared by both failures would
        // hold two warnings in the second round.
        LogCapture log;
        EXPECT_FALSE(apply(true));
        EXPECT_EQ(log.count(QStringLiteral("AutoStartHelper"), QStringLiteral("Could not init auto start")),
                  1);
        ASSERT_FALSE(log.records().isEmpty());
        EXPECT_EQ(log.records().last().level, LogLevel::Warning);
        EXPECT_TRUE(log.records().last().error.has_value());
    }
}

TEST_F(AutoStartTest, aFailedWriteIsNoSuccess) {
    // The entry reads as off, and turning it on fails.
    channel_.setHandler([](const QString& method, const QVariantMap&, MethodChannel::Respond respond) {
        if (method == QStringLiteral("launchAtLoginIsEnabled"))
            respond(ChannelReply::success(false));
        else
            respond(ChannelReply::error(QStringLiteral("launch-at-login-failed"),
                                        QStringLiteral("No space left")));
    });
    LogCapture log;
    EXPECT_FALSE(apply(true));
    // Stops the test if the warning is missing, because the next line reads the last record and
    // its error.
    ASSERT_EQ(log.count(QStringLiteral("AutoStartHelper"), QStringLiteral("Could not init auto start")), 1);
    EXPECT_TRUE(log.records().last().error->contains(QStringLiteral("No space left")));
}

} // namespace
