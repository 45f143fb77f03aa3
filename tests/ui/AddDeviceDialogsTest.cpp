/*
 * Checks how a device becomes a paired favourite, first through the candidate filter alone and
 * then through the dialog flow between two running installations. A flow test starts show() as a
 * coroutine, takes the controller out of the last recorded dialog request, calls it as a view
 * would and then waits for the flow to end. The outcome is read from Alpha's favourites and from
 * the UI calls recorded on both sides. Pairing needs work from both installations, so the tests
 * turn the event loop until a condition holds.
 */
#include "ui/devices/AddDeviceDialogs.h"
#include "core/platform/PlatformServices.h"
#include "core/settings/SettingsProvider.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/favorites/FavoritesProvider.h"
#include "network/fixtures/TestInstallation.h"
#include "network/pairing/AddDeviceDialogActions.h"
#include "network/pairing/PairingProvider.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "network/scan/DiscoveryProviders.h"
#include "support/EventLoopWait.h"
#include "support/FakeAppWindow.h"
#include "support/WaitFor.h"
#include "ui/devices/AddDeviceCandidates.h"
#include "ui/devices/AddDeviceDialogController.h"
#include "ui/devices/ManualAddressDialogController.h"
#include "ui/kit/DialogHost.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Only the three arguments vary, so a second call with the same arguments builds an equal device;
// the candidate test makes its expected list that way.
Device nearby(const QString& ip, const QString& fingerprint, const QString& alias) {
    return Device{ip, 41287, fingerprint, alias, std::nullopt, DeviceType::Android};
}

TEST(AddDeviceCandidates, areTheNearbyDevicesInRegistryOrderWithoutAnyFavouritesFingerprint) {
    NearbyDevicesState state;
    // with() returns the extended collection, so the result of the chain has to be assigned back.
    state.devices = state.devices.with(nearby(u"10.0.0.3"_s, u"fp-c"_s, u"C"_s))
                        .with(nearby(u"10.0.0.1"_s, u"fp-a"_s, u"A"_s))
                        .with(nearby(u"10.0.0.2"_s, u"fp-b"_s, u"B"_s))
                        .with(nearby(u"10.0.0.4"_s, u"fp-d"_s, u"D"_s));
    FavoriteDevice paired;
    paired.fingerprint = u"fp-a"_s;
    paired.pairId = u"p"_s;
    FavoriteDevice unpaired;
    unpaired.fingerprint = u"fp-b"_s;
    // A hidden favourite hides its device here too; the show tab's filters play no part.
    unpaired.hideDevice = true;

    // Four devices go in: fp-a drops out through the paired favourite and fp-b through the one
    // without a pair id, which leaves C and D in the order they were added.
    const QList<Device> candidates = addDeviceCandidates(state, {paired, unpaired});

    EXPECT_EQ(candidates, (QList<Device>{nearby(u"10.0.0.3"_s, u"fp-c"_s, u"C"_s),
                                         nearby(u"10.0.0.4"_s, u"fp-d"_s, u"D"_s)}));
    // A favourite that is not nearby adds nothing by itself.
    EXPECT_TRUE(addDeviceCandidates(NearbyDevicesState{}, {paired}).isEmpty());
}

// Alpha's Add button over two real installations on loopback TLS; Bravo approves every request, and
// Alpha's confirmation answers yes. The dialogs are answered through the dialog host as the views would.
class AddDeviceDialogsTest : public ::testing::Test {
protected:
    AddDeviceDialogsTest() {
        PlatformServices::instance().registerAppWindow(&window);
        alpha.start();
        bravo.start();
        // The page callback captures this shared pointer by value, so the actions outlive the
        // constructor for as long as the callback is set.
        auto approve = std::make_shared<PairingRequestActions>(bravo.pairingRequestServices());
        bravo.ui().onPairingRequestPage = [approve](const FavoriteDevice& candidate,
                                                    const std::shared_ptr<PairResponseChannel>& request) {
            approve->approve(candidate, request);
        };
    }
    ~AddDeviceDialogsTest() override {
        // This body runs before the members are destroyed, so both installations stop while the
        // window still exists. The registration goes last, because the platform services outlive
        // the fixture and would otherwise keep a pointer to a dead window.
        alpha.stop();
        bravo.stop();
        PlatformServices::instance().registerAppWindow(nullptr);
    }

    // The providers are read from Alpha's container, and the dialog host is the one `requested`
    // spies on. With another host lastDialog() would find nothing.
    AddDeviceDialogs::Dependencies dependencies() {
        return {
            .candidates =
                {
                    .dialogs = dialogs,
                    .nearbyDevices = alpha.container().read(nearbyDevicesProvider),
                    .favorites = alpha.container().read(favoritesProvider),
                    .scan = alpha.container().read(scanServiceProvider),
                },
            .pairing = alpha.container().read(pairingProvider),
            .lookUp = std::make_shared<AddDeviceDialogActions>(alpha.addDeviceServices()),
            .settings = alpha.container().read(settingsProvider),
        };
    }

    // A recorded request carries the dialog id, the view name and the property map as arguments 0,
    // 1 and 2. The result is null while the newest request is for another view, so the call also
    // serves as a condition to poll.
    template <class Controller> Controller* lastDialog(const QString& view) {
        if (requested.isEmpty() || requested.last().at(1).toString() != view)
            return nullptr;
        return requested.last().at(2).toMap().value(u"controller"_s).value<Controller*>();
    }
    // Needs at least one recorded request, since last() must not be called on an empty list.
    int lastDialogId() const { return requested.last().at(0).toInt(); }

    // The look-up dialog, reached from the add-device dialog.
    ManualAddressDialogController* openLookUp(AddDeviceDialogs& flow, QCoro::Task<>* running) {
        *running = flow.show();
        // The event loop is not turned before this, so show() has to request its dialog before it
        // first suspends.
        auto* add = lastDialog<AddDeviceDialogController>(u"AddDeviceDialog.qml"_s);
        if (!add)
            return nullptr;
        // The second dialog may arrive later, so the loop turns until its request is the newest.
        // If it does not come, the caller gets null and its assertion stops the test.
        add->lookUpAddress();
        processEventsUntil(
            [&] { return lastDialog<ManualAddressDialogController>(u"ManualAddressDialog.qml"_s); });
        return lastDialog<ManualAddressDialogController>(u"ManualAddressDialog.qml"_s);
    }

    // Being a favourite is not enough, the entry must be paired as well. The search goes by
    // fingerprint, so Bravo's address and alias play no part.
    bool alphaKeepsBravo() {
        const std::optional<FavoriteDevice> kept = alpha.favorites().findByFingerprint(bravo.fingerprint());
        return kept && kept->isPaired();
    }

    FakeAppWindow window;
    TestInstallation alpha{{u"Alpha"_s, nullptr, nullptr, {}}};
    TestInstallation bravo{{u"Bravo"_s, nullptr, nullptr, {}}};
    std::shared_ptr<DialogHost> dialogs = std::make_shared<DialogHost>();
    // Has to be declared after `dialogs`, whose pointer it takes on construction.
    QSignalSpy requested{dialogs.get(), &DialogHost::dialogRequested};
};

TEST_F(AddDeviceDialogsTest, aTappedCandidateIsPairedWithoutAskingOnceTheDialogHasClosed) {
    // The greeting puts Bravo into Alpha's registry before the dialog opens, so Bravo is a
    // candidate from the start.
    const std::optional<Device> met = test::waitFor(alpha.registry().hello(u"127.0.0.1"_s, bravo.port()));
    ASSERT_TRUE(met);
    // A second nearby device, whose favourite below gets no pair id. The registry then holds two
    // devices while the dialog may list only Bravo.
    alpha.registry().upsertDevice(nearby(u"10.9.9.9"_s, u"fp-kept"_s, u"Kept"_s));
    FavoriteDevice kept;
    kept.id = u"k"_s;
    kept.fingerprint = u"fp-kept"_s;
    test::waitFor(alpha.favorites().dispatch(UpsertFavoriteAction{kept}));
    AddDeviceDialogs flow(dependencies());

    QCoro::Task<> shown = flow.show();
    auto* dialog = lastDialog<AddDeviceDialogController>(u"AddDeviceDialog.qml"_s);
    ASSERT_NE(dialog, nullptr);
    // The tester checks the model's consistency now and on later changes for as long as it lives.
    QAbstractItemModelTester tester(dialog->candidates());
    ASSERT_EQ(dialog->candidates()->rowCount(), 1) << "the favourite without a pair id hides its device";
    const QModelIndex row = dialog->candidates()->index(0, 0);
    EXPECT_EQ(row.data(DeviceListModel::NameRole), QVariant(u"Bravo"_s));
    EXPECT_EQ(row.data(DeviceListModel::IconNameRole), QVariant(u"computer"_s));
    EXPECT_FALSE(dialog->empty());
    // Kept before the choice, because lastDialogId() would name any dialog requested afterwards.
    const int dialogId = lastDialogId();

    dialog->choose(row.data(DeviceListModel::KeyRole).toString());
    // Read before the event loop turns again, so choose() itself has to close the dialog.
    EXPECT_FALSE(dialogs->isOpen(dialogId)) << "closed before the pairing starts";
    test::waitFor(std::move(shown));

    EXPECT_TRUE(alpha.ui().confirmTitles.isEmpty());
    EXPECT_TRUE(alphaKeepsBravo());
    EXPECT_EQ(alpha.ui().outcomes.last().kind, PairingOutcome::Kind::Paired);

    // Paired now, Bravo is no candidate any more: the list is empty, the look-up still offered.
    shown = flow.show();
    // The second show() brings a controller of its own, so the pointer is fetched again. Both
    // nearby devices are favourites by now, which empties the list.
    dialog = lastDialog<AddDeviceDialogController>(u"AddDeviceDialog.qml"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->empty());
    // Dismissing ends the flow without a choice; otherwise the wait below would have nothing to
    // finish on.
    dialogs->dismiss(lastDialogId());
    test::waitFor(std::move(shown));
}

TEST_F(AddDeviceDialogsTest, anAddressThatAnswersIsPairedAfterTheConfirmation) {
    AddDeviceDialogs flow(dependencies());
    QCoro::Task<> shown;
    ManualAddressDialogController* lookUp = openLookUp(flow, &shown);
    ASSERT_NE(lookUp, nullptr);
    // The hint names Alpha's own port, not the port of the device being looked up.
    EXPECT_EQ(lookUp->portHint(), u"The port is optional. Default: %1."_s.arg(alpha.port()));

    lookUp->submit(u"127.0.0.1:%1"_s.arg(bravo.port()));
    EXPECT_TRUE(lookUp->busy());
    test::waitFor(std::move(shown));
    // The flow's end alone is not taken as proof that the favourite is stored, so the loop turns
    // until it is.
    processEventsUntil([&] { return alphaKeepsBravo(); });

    EXPECT_EQ(alpha.ui().confirmTitles, QStringList{u"Pair with Bravo?"_s});
    EXPECT_TRUE(alphaKeepsBravo());
}

TEST_F(AddDeviceDialogsTest, anAddressWithoutADeviceFailsAndLetsTheUserTryAgain) {
    AddDeviceDialogs flow(dependencies());
    QCoro::Task<> shown;
    ManualAddressDialogController* lookUp = openLookUp(flow, &shown);
    ASSERT_NE(lookUp, nullptr);
    const int dialogId = lastDialogId();

    // Nobody listens there; a second submit while that look-up runs is ignored.
    const QString nobody = u"127.0.0.1:%1"_s.arg(TestInstallation::freePort());
    lookUp->submit(nobody);
    EXPECT_TRUE(lookUp->busy());
    // This address would succeed. If the call were not ignored, the look-up could reach Bravo, and
    // the checks for a failure and a dialog still open would catch it.
    lookUp->submit(u"127.0.0.1:%1"_s.arg(bravo.port()));
    ASSERT_TRUE(processEventsUntil([&] { return !lookUp->busy(); }));
    EXPECT_TRUE(lookUp->failed());
    EXPECT_TRUE(dialogs->isOpen(dialogId));

    // The next look-up takes the failure away while it runs.
    lookUp->submit(nobody);
    EXPECT_TRUE(lookUp->busy());
    EXPECT_FALSE(lookUp->failed());
    ASSERT_TRUE(processEventsUntil([&] { return !lookUp->busy(); }));

    // A text that names no host asks nobody and fails as well.
    lookUp->submit(u"no host/x#"_s);
    // Polling works whether the refusal comes at once or after a turn of the event loop.
    ASSERT_TRUE(processEventsUntil([&] { return !lookUp->busy(); }));
    EXPECT_TRUE(lookUp->failed());
    EXPECT_TRUE(dialogs->isOpen(dialogId));
    // Up to here no attempt has brought a pairing request to Bravo.
    EXPECT_TRUE(bravo.ui().pushedPages.isEmpty());

    // An empty text asks nobody and changes nothing.
    lookUp->submit(QString());
    EXPECT_FALSE(lookUp->busy());

    // The same controller is used again, so earlier failures must not keep a good address from
    // working.
    lookUp->submit(u"127.0.0.1:%1"_s.arg(bravo.port()));
    test::waitFor(std::move(shown));
    processEventsUntil([&] { return alphaKeepsBravo(); });
    EXPECT_TRUE(alphaKeepsBravo());
    // Exactly one request page for the whole test: the submit ignored at the start has not been
    // queued and run later.
    EXPECT_TRUE(bravo.ui().pushedPages.size() == 1);
}

TEST_F(AddDeviceDialogsTest, aLookUpWhoseDialogClosedMeanwhilePairsWithNothing) {
    AddDeviceDialogs flow(dependencies());
    QCoro::Task<> shown;
    ManualAddressDialogController* lookUp = openLookUp(flow, &shown);
    ASSERT_NE(lookUp, nullptr);

    lookUp->submit(u"127.0.0.1:%1"_s.arg(bravo.port()));
    // No event loop turn lies between the submit and this dismissal, so the dialog is gone before
    // an answer can be handled.
    dialogs->dismiss(lastDialogId());
    test::waitFor(std::move(shown));
    // Bravo hears of Alpha through the announcing look-up, which has then answered.
    ASSERT_TRUE(processEventsUntil(
        [&] { return bravo.registry().findByFingerprint(alpha.fingerprint()).has_value(); }));
    // One more turn lets Alpha handle whatever is still queued; without it the checks for nothing
    // having happened could pass too early.
    QCoreApplication::processEvents();

    EXPECT_TRUE(alpha.ui().confirmTitles.isEmpty());
    EXPECT_TRUE(bravo.ui().pushedPages.isEmpty());
    EXPECT_TRUE(alpha.favorites().state().isEmpty());
}

} // namespace
