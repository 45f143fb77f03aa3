/*
 * Runs two installations in one process, Alpha as the source of a show and Bravo as its display,
 * and drives both through the controllers that their dialogs, request page and devices tab give to
 * a view. A window's signal spies record what it was asked to open; a test takes the controller
 * out of the latest request, sets it and answers the dialog by its id. User flows are coroutines:
 * a test starts one, answers its dialogs and then waits for it to end. The checks compare the
 * favourites both sides store and follow an edit on Bravo into the show that both sides hold.
 */
#include "core/async/ClockProvider.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/platform/PlatformServices.h"
#include "core/settings/SettingsProvider.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/session/GallerySessionProvider.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/favorites/FavoritesProvider.h"
#include "network/pairing/AddDeviceDialogActions.h"
#include "network/pairing/DeviceNetworkUiProvider.h"
#include "network/pairing/PairingProvider.h"
#include "network/pairing/PairingRequestActions.h"
#include "network/pairing/PairingService.h"
#include "network/records/OwnDeviceProvider.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "network/scan/DiscoveryProviders.h"
#include "support/EventLoopWait.h"
#include "support/FakeAppWindow.h"
#include "support/WaitFor.h"
#include "ui/devices/AddDeviceDialogController.h"
#include "ui/devices/AddDeviceDialogs.h"
#include "ui/devices/DevicesTabController.h"
#include "ui/devices/FavoriteDeviceDialogController.h"
#include "ui/devices/ManualAddressDialogController.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PageNavigator.h"
#include "ui/kit/SnackBars.h"
#include "ui/pairing/PairingRequestPageController.h"
#include "ui/pairing/QmlDeviceNetworkUi.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What one installation's window holds: its page stack, dialogs and snack bars, and the device network's
// way into them, as the root view attaches it.
struct Window {
    // Made before the installation exists, because overrides() puts this same object into the
    // installation's container; attach() later connects it to the parts below.
    std::shared_ptr<QmlDeviceNetworkUi> deviceNetworkUi = std::make_shared<QmlDeviceNetworkUi>();
    std::shared_ptr<PageNavigator> pages = std::make_shared<PageNavigator>();
    std::shared_ptr<DialogHost> dialogs = std::make_shared<DialogHost>();
    // Null until attach(), since it needs the clock from the installation's container.
    std::shared_ptr<SnackBars> snackBars;
    // The spies take raw pointers from the members above, so they have to stay declared after
    // them.
    QSignalSpy dialogRequests{dialogs.get(), &DialogHost::dialogRequested};
    QSignalSpy pagePushes{pages.get(), &PageNavigator::pushRequested};

    std::vector<ProviderOverride> overrides() {
        return {overrideProvider<DeviceNetworkUi>(deviceNetworkUiProvider, deviceNetworkUi)};
    }
    // Needs a running installation, so it comes after the container was built with overrides().
    // Pages and dialogs are the objects the spies watch, so what the device network opens shows up
    // in the spies.
    void attach(TestInstallation& installation) {
        snackBars = std::make_shared<SnackBars>(
            SnackBars::Dependencies{installation.container().read(clockProvider)});
        deviceNetworkUi->attach(
            {pages, dialogs, snackBars,
             std::make_shared<PairingRequestActions>(installation.pairingRequestServices())});
    }

    // Whether the window shows the dialog `view` now, waiting for it a while.
    bool waitForDialog(const QString& view) {
        // Checks the latest request only, and that it is still open. Without isOpen() an answered
        // dialog of the same view would end the wait at once, for instance when
        // FavoriteDeviceDialog.qml is opened a second time for another edit.
        return processEventsUntil([&] {
            return !dialogRequests.isEmpty() && dialogRequests.last().at(1).toString() == view &&
                   dialogs->isOpen(dialogRequests.last().at(0).toInt());
        });
    }
    // The controller of the dialog `view` that the window shows now, once it shows it.
    template <class Controller> Controller* dialogController(const QString& view) {
        // Null means that the dialog did not appear in time or that its "controller" property is
        // not of the type asked for, so callers assert on the result first.
        if (!waitForDialog(view))
            return nullptr;
        return lastDialogProperties().value(u"controller"_s).value<Controller*>();
    }
    // A request carries the dialog's id, its view and its properties, in that order. This and
    // lastDialog() need at least one recorded request, which a successful waitForDialog() gives.
    QVariantMap lastDialogProperties() const { return dialogRequests.last().at(2).toMap(); }
    int lastDialog() const { return dialogRequests.last().at(0).toInt(); }
    // The pairing request page the window shows, once it shows one.
    PairingRequestPageController* requestPage() {
        // The wait ends with the first push, whatever the page; a page without this controller
        // type gives null.
        if (!processEventsUntil([&] { return !pagePushes.isEmpty(); }))
            return nullptr;
        return pagePushes.last().at(2).toMap().value(u"controller"_s).value<PairingRequestPageController*>();
    }
};

// Alpha and Bravo, whole installations on loopback TLS, each driven through its own window's parts and
// the devices tab's controllers as their users would.
class DevicesBetweenInstallations : public ::testing::Test {
protected:
    // The members, and so both installations, are already built when this body runs; only now can
    // the windows get their clock and pairing services.
    DevicesBetweenInstallations() {
        PlatformServices::instance().registerAppWindow(&appWindow);
        alphaWindow.attach(alpha());
        bravoWindow.attach(bravo());
    }
    // Runs while the members still live: the windows let go of their parts, and the process-wide
    // PlatformServices drops its pointer before appWindow is destroyed.
    ~DevicesBetweenInstallations() override {
        alphaWindow.deviceNetworkUi->detach();
        bravoWindow.deviceNetworkUi->detach();
        PlatformServices::instance().registerAppWindow(nullptr);
    }

    // Alpha is the side that sends the show and Bravo the side that displays it.
    TestInstallation& alpha() { return *world.source.installation; }
    TestInstallation& bravo() { return *world.display.installation; }

    // The services come from the installation and the dialogs from the window, so both arguments
    // have to belong to the same side.
    AddDeviceDialogs addDeviceOn(TestInstallation& side, Window& window) {
        ProviderContainer& c = side.container();
        return AddDeviceDialogs({
            .candidates =
                {
                    .dialogs = window.dialogs,
                    .nearbyDevices = c.read(nearbyDevicesProvider),
                    .favorites = c.read(favoritesProvider),
                    .scan = c.read(scanServiceProvider),
                },
            .pairing = c.read(pairingProvider),
            .lookUp = std::make_shared<AddDeviceDialogActions>(side.addDeviceServices()),
            .settings = c.read(settingsProvider),
        });
    }

    // Restart and light scan stay null because the tests here only edit favourites through this
    // tab. Renaming the device runs both, so a test that renames has to provide them.
    std::unique_ptr<DevicesTabController> devicesTabOn(TestInstallation& side, Window& window) {
        ProviderContainer& c = side.container();
        return std::make_unique<DevicesTabController>(DevicesTabController::Dependencies{
            .favorites = c.read(favoritesProvider),
            .ownDevice = c.read(ownDeviceProvider),
            .settings = c.read(settingsProvider),
            .restartServer = nullptr,
            .nearbyDevices = c.read(nearbyDevicesProvider),
            .lightScan = nullptr,
            .sessions = c.read(gallerySessionProvider),
            .dialogs = window.dialogs,
            .navigator = c.read(appNavigatorProvider),
        });
    }

    // Bravo's user edits its favourite `id` in the devices tab: `change` sets the dialog.
    void editOnBravo(DevicesTabController& tab, const QString& id,
                     const std::function<void(FavoriteDeviceDialogController&)>& change) {
        // Started but not awaited: the edit stands still until its dialog is answered, which
        // happens further down in this same function.
        QCoro::Task<> editing = tab.edit(id);
        auto* dialog =
            bravoWindow.dialogController<FavoriteDeviceDialogController>(u"FavoriteDeviceDialog.qml"_s);
        // A failed ASSERT leaves this helper only; the calling test goes on to its next line.
        ASSERT_NE(dialog, nullptr);
        change(*dialog);
        // The result has to be in the controller before the answer wakes the edit. The text does
        // not count here, as no caller starts editing the name.
        dialog->confirm(QString());
        bravoWindow.dialogs->answer(bravoWindow.lastDialog(), true);
        // After this the edit has run to its end on Bravo, so callers check Bravo's state directly
        // and poll only for Alpha's.
        test::waitFor(std::move(editing));
    }

    // Needs Alpha among Bravo's favourites, so it may be called only after pairing.
    QString alphaOnBravoId() { return bravo().favorites().findByFingerprint(alpha().fingerprint())->id; }

    // Alpha asks without a confirmation, and Bravo's user approves on the request page.
    void pairThroughTheWindows() {
        const std::optional<Device> met =
            test::waitFor(alpha().registry().hello(u"127.0.0.1"_s, bravo().port()));
        ASSERT_TRUE(met);
        // Awaiting this here would block, because the pairing waits for the approval given below.
        QCoro::Task<> pairing = alpha().container().get(pairingProvider).pair(*met, false);
        PairingRequestPageController* request = bravoWindow.requestPage();
        ASSERT_NE(request, nullptr);
        request->approve();
        test::waitFor(std::move(pairing));
        ASSERT_TRUE(alpha().favorites().findByFingerprint(bravo().fingerprint()).has_value());
    }

    // A show of Alpha on Bravo as the start leaves it, remote control as given.
    void showAlphaOnBravo(bool control) {
        // The flag is set on the outgoing session first, because the incoming one is made from it,
        // and then on the incoming one as well. Both sides therefore start out agreeing on remote
        // control.
        GallerySessionController& source = world.source.controller();
        OutgoingGallerySession outgoing = world.startOutgoing(SessionWorld::namedItems(3));
        outgoing.canSourceControl = control;
        source.publishState(source.state().withOutgoing(outgoing));
        IncomingGallerySession incoming = world.startIncoming(outgoing);
        incoming.canSourceControl = control;
        world.display.controller().publishState(world.display.controller().state().withIncoming(incoming));
    }

    // Declared first and so destroyed last, after the windows and the installations.
    FakeAppWindow appWindow;
    Window alphaWindow;
    Window bravoWindow;
    // Declared after the windows because its initialiser takes their overrides. It is also
    // destroyed before them, so the installations go while the windows they share objects with
    // still exist.
    SessionWorld world{{}, bravoWindow.overrides(), alphaWindow.overrides()};
};

TEST_F(DevicesBetweenInstallations, pairedFromTheirWindowsThenBravosEditsReachAlphasShow) {
    // Alpha's user adds Bravo by its address and confirms.
    AddDeviceDialogs add = addDeviceOn(alpha(), alphaWindow);
    // Runs on through three dialogs and Bravo's approval; it is awaited only after
    // request->approve().
    QCoro::Task<> adding = add.show();
    auto* addDialog = alphaWindow.dialogController<AddDeviceDialogController>(u"AddDeviceDialog.qml"_s);
    ASSERT_NE(addDialog, nullptr);
    addDialog->lookUpAddress();
    auto* lookUp = alphaWindow.dialogController<ManualAddressDialogController>(u"ManualAddressDialog.qml"_s);
    ASSERT_NE(lookUp, nullptr);
    // The port is part of the typed address, since it is read from the running Bravo.
    lookUp->submit(u"127.0.0.1:%1"_s.arg(bravo().port()));
    ASSERT_TRUE(alphaWindow.waitForDialog(u"NoticeDialog.qml"_s));
    EXPECT_EQ(alphaWindow.lastDialogProperties().value(u"title"_s), QVariant(u"Pair with Bravo?"_s));
    // The request reaches Bravo only after this yes.
    alphaWindow.dialogs->answer(alphaWindow.lastDialog(), true);

    // Bravo's user gives Alpha another name and takes its remote control away under Advanced, then approves.
    PairingRequestPageController* request = bravoWindow.requestPage();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->name(), u"Alpha"_s);
    request->editAdvanced();
    auto* advanced =
        bravoWindow.dialogController<FavoriteDeviceDialogController>(u"FavoriteDeviceDialog.qml"_s);
    ASSERT_NE(advanced, nullptr);
    // Without this call the dialog would ignore the text given to confirm() and Alpha would keep
    // its own name.
    advanced->startEditingName();
    advanced->setControlShows(false);
    advanced->confirm(u"Studio desk"_s);
    bravoWindow.dialogs->answer(bravoWindow.lastDialog(), true);
    // The new name on the page shows that the dialog's result has arrived there; approving comes
    // after that, so that the favourite is stored with the edits.
    ASSERT_TRUE(processEventsUntil([&] { return request->name() == u"Studio desk"_s; }));
    request->approve();
    test::waitFor(std::move(adding));
    // The end of the add flow is not taken as proof that Alpha has stored Bravo, so the store is
    // polled.
    ASSERT_TRUE(processEventsUntil(
        [&] { return alpha().favorites().findByFingerprint(bravo().fingerprint()).has_value(); }));

    // Each side's record holds the rights it grants to the other. Bravo's choices therefore appear
    // in its record of Alpha, while Alpha's record of Bravo allows both start and control.
    const FavoriteDevice alphaOnBravo = *bravo().favorites().findByFingerprint(alpha().fingerprint());
    EXPECT_EQ(alphaOnBravo.editedAlias, u"Studio desk"_s);
    EXPECT_TRUE(alphaOnBravo.allowStartShow);
    EXPECT_FALSE(alphaOnBravo.allowControlShow);
    EXPECT_FALSE(alphaOnBravo.hideDevice);
    const FavoriteDevice bravoOnAlpha = *alpha().favorites().findByFingerprint(bravo().fingerprint());
    EXPECT_EQ(bravoOnAlpha.editedAlias, std::nullopt);
    EXPECT_TRUE(bravoOnAlpha.allowStartShow);
    EXPECT_TRUE(bravoOnAlpha.allowControlShow);
    EXPECT_FALSE(bravoOnAlpha.hideDevice);
    // The two records point at each other: the pair id on one side is the favourite's id on the
    // other.
    EXPECT_EQ(bravoOnAlpha.pairId, alphaOnBravo.id);
    EXPECT_EQ(alphaOnBravo.pairId, bravoOnAlpha.id);
    EXPECT_EQ(bravoWindow.snackBars->message(), u"Paired with Studio desk"_s);
    EXPECT_EQ(alphaWindow.snackBars->message(), u"Paired with Bravo"_s);

    // A show of Alpha runs on Bravo, without remote control.
    showAlphaOnBravo(false);
    GallerySessionController& display = world.display.controller();
    GallerySessionController& source = world.source.controller();
    // Remote control has to start off, or turning it on below would change nothing.
    ASSERT_FALSE(display.state().incoming->canSourceControl);

    // Turning remote control on gives Alpha control, and Alpha hears of it.
    std::unique_ptr<DevicesTabController> tab = devicesTabOn(bravo(), bravoWindow);
    editOnBravo(*tab, alphaOnBravoId(),
                [](FavoriteDeviceDialogController& dialog) { dialog.setControlShows(true); });
    EXPECT_TRUE(display.state().incoming->canSourceControl);
    // Alpha learns of the change through the event loop, so its side is polled; the session is
    // tested before its flag is read.
    ASSERT_TRUE(processEventsUntil(
        [&] { return source.state().outgoing && source.state().outgoing->canSourceControl; }));
    // Counts the returns to Bravo's first page; zero means the change of control did not close the
    // show.
    EXPECT_EQ(world.display.pages->returns, 0);

    // Turning start off ends the show on both, back to Bravo's first page.
    editOnBravo(*tab, alphaOnBravoId(),
                [](FavoriteDeviceDialogController& dialog) { dialog.setStartShows(false); });
    // Withdrawing the right to start ends the show although remote control was just allowed.
    EXPECT_FALSE(display.state().incoming.has_value());
    EXPECT_EQ(world.display.pages->returns, 1);
    ASSERT_TRUE(processEventsUntil([&] { return !source.state().outgoing.has_value(); }));
    EXPECT_FALSE(bravo().favorites().findByFingerprint(alpha().fingerprint())->allowStartShow);
}

// Only what the edit takes away leaves the show: remote control off keeps the show and tells Alpha; an
// edit of another favourite touches no show.
TEST_F(DevicesBetweenInstallations, anEditOfTheShowingFavouriteWithdrawsOnlyWhatItTurnsOff) {
    pairThroughTheWindows();
    // Lives only in Bravo's store; its fingerprint belongs to neither side of the show.
    FavoriteDevice other;
    other.id = u"id-other"_s;
    other.fingerprint = u"fp-other"_s;
    other.alias = u"Other"_s;
    other.pairId = u"pair-other"_s;
    test::waitFor(bravo().favorites().dispatch(UpsertFavoriteAction{other}));
    showAlphaOnBravo(true);
    GallerySessionController& display = world.display.controller();
    GallerySessionController& source = world.source.controller();
    std::unique_ptr<DevicesTabController> tab = devicesTabOn(bravo(), bravoWindow);

    // Takes both rights from the other favourite, the edit that would end the show if it were
    // applied to the wrong device.
    editOnBravo(*tab, u"id-other"_s, [](FavoriteDeviceDialogController& dialog) {
        dialog.setStartShows(false);
        dialog.setControlShows(false);
    });
    EXPECT_TRUE(display.state().incoming.has_value());
    EXPECT_TRUE(display.state().incoming->canSourceControl);
    // Proves that the edit was stored, so the untouched show above is not the result of an edit
    // that got lost.
    EXPECT_FALSE(bravo().favorites().findByFingerprint(u"fp-other"_s)->allowStartShow);

    editOnBravo(*tab, alphaOnBravoId(),
                [](FavoriteDeviceDialogController& dialog) { dialog.setControlShows(false); });
    // An ASSERT, because the next line reads through the optional.
    ASSERT_TRUE(display.state().incoming.has_value());
    EXPECT_FALSE(display.state().incoming->canSourceControl);
    ASSERT_TRUE(processEventsUntil([&] { return !source.state().outgoing->canSourceControl; }));
    EXPECT_TRUE(source.state().outgoing.has_value());
    EXPECT_EQ(world.display.pages->returns, 0);
}

} // namespace
