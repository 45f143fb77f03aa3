/*
 * Runs the network settings dialog against a real server and follows a port from the dialog to the
 * socket and into the store. Opening the dialog suspends the tab's coroutine, and the fixture
 * picks the dialog's controller out of the host's signal, so no view is needed. A test then acts
 * on the controller or the host, and awaits the tab's coroutine before it looks at the server.
 */
#include "core/settings/PreferenceKeys.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "network/server/ServerProvider.h"
#include "network/server/ServerService.h"
#include "support/WaitFor.h"
#include "ui/SettingsTestWorld.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/KitProviders.h"
#include "ui/settings/NetworkSettingsDialogController.h"
#include "ui/settings/SettingsTabController.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using settings_test::SettingsTestWorld;

// Port 0 lets the system choose a free port. The probe closes on return, which leaves the number
// free for the server.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The settings tab's network entry as the user goes through it: the dialog opens through the dialog
// host, its "OK" saves and closes it with the port, and the real server moves there.
class NetworkDialogServerTest : public ::testing::Test {
protected:
    NetworkDialogServerTest() {
        QObject::connect(&dialogs(), &DialogHost::dialogRequested, &dialogs(),
                         [this](int, const QString& view, const QVariantMap& properties) {
                             EXPECT_EQ(view, u"NetworkSettingsDialog.qml"_s);
                             dialog = qobject_cast<NetworkSettingsDialogController*>(
                                 properties.value(u"controller"_s).value<QObject*>());
                         });
    }

    DialogHost& dialogs() { return world.container->get(dialogHostProvider); }
    ServerService& server() { return world.container->get(serverProvider); }

    SettingsTestWorld world;
    SettingsTabController tab{world.screens().settingsTab};
    // A QPointer turns null when the controller is deleted, so it cannot dangle after the dialog
    // closes.
    QPointer<NetworkSettingsDialogController> dialog;
};

TEST_F(NetworkDialogServerTest, aNewPortRestartsTheRealServerThereAndStoresThePortItReports) {
    const quint16 first = freePort();
    test::waitFor(world.container->get(settingsProvider).setPort(first));
    ASSERT_TRUE(test::waitFor(server().start(u"Test Desk"_s, first)));
    QCoro::Task<> editing = tab.askNetworkSettings();
    // The signal arrives during the call above, so the controller is known without waiting.
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->portText(), QString::number(first));

    const quint16 port = freePort();
    test::waitFor(
        dialog->saveAndClose({QString::number(port), u"224.0.0.192"_s, QString(), false, false, false}));
    // The restart belongs to the tab's coroutine, so the server is checked only after it ends.
    test::waitFor(std::move(editing));

    ASSERT_TRUE(server().state());
    EXPECT_EQ(server().state()->port, port);
    EXPECT_EQ(world.stored(PreferenceKey::port), PreferenceValue(qint64(server().state()->port)));
    EXPECT_EQ(tab.portText(), QString::number(port));
    EXPECT_TRUE(world.navigator.errors.isEmpty()) << world.navigator.errors.join(u'|').toStdString();
}

TEST_F(NetworkDialogServerTest, aRefusedRangeKeepsTheDialogOpenAndACancelRestartsNothing) {
    ASSERT_TRUE(test::waitFor(server().start(u"Test Desk"_s, freePort())));
    // Holding the old server keeps its address from being reused, so an equal pointer below shows
    // that it was not replaced.
    const std::shared_ptr<HttpServer> running = server().state()->httpServer;
    QCoro::Task<> editing = tab.askNetworkSettings();
    ASSERT_TRUE(dialog);

    // The range runs from 99 down to 1 and is refused. Nothing of the form is stored then, not
    // even its valid port 41288.
    test::waitFor(
        dialog->saveAndClose({u"41288"_s, u"224.0.0.192"_s, u"192.168.0.99-1"_s, false, false, true}));
    EXPECT_EQ(world.navigator.errors, QStringList{u"Invalid IP range"_s});
    EXPECT_EQ(world.stored(PreferenceKey::port), std::nullopt);

    // Dismissing the dialog lets the suspended coroutine end without a port.
    dialogs().dismissAll();
    test::waitFor(std::move(editing));
    EXPECT_EQ(server().state()->httpServer, running);
}

} // namespace
