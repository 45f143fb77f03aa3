/*
 * Drives the dialog's connect action against a real peer on the loopback address, with a fake
 * dialog that records what was done to it. The tests check three traces: the dialog's state, the
 * titles of the confirmation questions and the info requests the peer received. The test
 * installation and the peer share one fake clock.
 */
#include "network/pairing/AddDeviceDialogActions.h"
#include "core/settings/SettingsNotifier.h"
#include "network/fakes/QtPrinters.h"
#include "network/fixtures/FakePeer.h"
#include "network/fixtures/TestInstallation.h"
#include "support/FakeClock.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

// The address entry of the add-device dialog probes what the user typed and pairs with what answers.

namespace {

class FakeAddDeviceDialog : public AddDeviceDialogView {
public:
    bool isShown() const override { return shown; }
    void setBusy(bool value) override { busyChanges.append(value); }
    void showNotFound() override { notFound = true; }
    void close() override { shown = false; }

    bool shown = true;
    bool notFound = false;
    QList<bool> busyChanges;
};

class AddDeviceDialogActionsTest : public ::testing::Test {
protected:
    AddDeviceDialogActionsTest()
        : clock(std::make_shared<FakeClock>())
        , alpha(TestInstallation::Options{QStringLiteral("Alpha"), clock, nullptr, {}})
        , peer(TestIdentity::named(QStringLiteral("Peer")), clock)
        , dialog(std::make_shared<FakeAddDeviceDialog>())
        , actions(alpha.addDeviceServices()) {
        // Declining the question keeps these tests to the probe and the request to pair.
        alpha.ui().confirmAnswer = false;
    }

    void connect(const QString& text) { test::waitFor(actions.connect(dialog, text)); }

    std::shared_ptr<FakeClock> clock;
    TestInstallation alpha;
    FakePeer peer;
    std::shared_ptr<FakeAddDeviceDialog> dialog;
    AddDeviceDialogActions actions;
};

} // namespace

TEST_F(AddDeviceDialogActionsTest, AnAnsweringAddressClosesTheDialogAndAsksToPair) {
    connect(QStringLiteral("127.0.0.1:") + QString::number(peer.port()));

    EXPECT_FALSE(dialog->shown);
    // Busy is set once and not taken back, because the dialog closes on success.
    EXPECT_EQ(dialog->busyChanges, QList<bool>{true});
    EXPECT_EQ(alpha.ui().confirmTitles, QList<QString>{QStringLiteral("Pair with Peer?")});
    ASSERT_EQ(peer.infoRequests.size(), 1);
    EXPECT_EQ(peer.infoRequests.first().queryParameter(QStringLiteral("announce")), QStringLiteral("true"))
        << "the peer learns about this device too";
}

TEST_F(AddDeviceDialogActionsTest, TheConfiguredPortStandsInForAMissingOrUnusablePort) {
    // The peer's port becomes the configured one, so a request reaches the peer only if the
    // fallback is used. The three entries have no port, one that is not a number and one above
    // 65535.
    test::waitFor(alpha.settings().setPort(peer.port()));
    for (const QString& text :
         {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1:x"), QStringLiteral("127.0.0.1:70000")}) {
        dialog->shown = true;
        connect(text);
        EXPECT_FALSE(dialog->shown) << text.toStdString();
    }
    EXPECT_EQ(peer.infoRequests.size(), 3);
}

TEST_F(AddDeviceDialogActionsTest, NoAnswerShowsNotFound) {
    connect(QStringLiteral("127.0.0.1:") + QString::number(TestInstallation::freePort()));
    EXPECT_TRUE(dialog->shown);
    EXPECT_TRUE(dialog->notFound);
    // Here the dialog stays open, so busy has to be switched off again for another try.
    EXPECT_EQ(dialog->busyChanges, (QList<bool>{true, false}));
    EXPECT_TRUE(alpha.ui().confirmTitles.isEmpty());

    dialog = std::make_shared<FakeAddDeviceDialog>();
    connect(QString());
    EXPECT_TRUE(dialog->busyChanges.isEmpty()) << "an empty entry does nothing";
}

TEST_F(AddDeviceDialogActionsTest, ADialogClosedDuringTheProbeIsLeftAlone) {
    // The coroutine runs up to its first wait before the call returns. The dialog is then closed
    // before the event loop can deliver the peer's answer, which must lead neither to a message
    // nor to a question.
    auto task = actions.connect(dialog, QStringLiteral("127.0.0.1:") + QString::number(peer.port()));
    dialog->shown = false;
    test::waitFor(std::move(task));
    EXPECT_FALSE(dialog->notFound);
    EXPECT_TRUE(alpha.ui().confirmTitles.isEmpty());
}
