/*
 * Tests the devices tab's controller over an in-memory store, covering the reordering, deleting,
 * renaming and editing of favourites, and then the favourite dialog's controller by itself. An
 * operation that needs the user is started as a coroutine, its dialog is found through a signal
 * spy and answered or dismissed, and only then is the task awaited. Tests on the order compare the
 * store with the list model, since the model moves a row before the write is done. The fixture's
 * restart and scan do no network work but append to one list, from which the steps of a rename and
 * their order can be read.
 */
#include "core/navigator/AppNavigator.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "gallery/session/GallerySessionProvider.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/favorites/FavoritesProvider.h"
#include "network/records/OwnDeviceProvider.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "support/NetworkTestContainer.h"
#include "support/WaitFor.h"
#include "ui/SettingsTestWorld.h"
#include "ui/devices/DevicesTabController.h"
#include "ui/devices/FavoriteDeviceDialogController.h"
#include "ui/kit/DialogHost.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The id, fingerprint and pair id follow from the name: "B" gives id-B, fp-B and pair-B. The tab's
// methods take the id while the store's actions go by the fingerprint, so tests can build either
// from the name. The rights keep the defaults of FavoriteDevice.
FavoriteDevice favorite(const QString& name) {
    FavoriteDevice device;
    device.id = u"id-"_s + name;
    device.fingerprint = u"fp-"_s + name;
    device.ip = u"10.0.0.1"_s;
    device.port = 41287;
    device.alias = name;
    device.deviceType = DeviceType::Windows;
    device.pairId = u"pair-"_s + name;
    return device;
}

// The dialogs the controller opens, as the dialog host hands them to the view: the test answers them.
class OpenedDialogs {
public:
    // Has to exist before the operation under test starts, because the spy records only requests
    // made after it was connected. It refers to the host without owning it.
    explicit OpenedDialogs(DialogHost& dialogs)
        : dialogs_(dialogs)
        , requested_(&dialogs, &DialogHost::dialogRequested) {}

    // Gives an empty string when nothing was requested, so that a test's check of the view fails
    // cleanly. The accessors below read the last request directly and need one to exist.
    QString lastView() const { return requested_.isEmpty() ? QString() : requested_.last().at(1).toString(); }
    QVariantMap lastProperties() const { return requested_.last().at(2).toMap(); }
    int lastId() const { return requested_.last().at(0).toInt(); }
    qsizetype count() const { return requested_.count(); }
    // Null when the "controller" property is missing or of another type.
    template <class Controller> Controller* lastController() const {
        return lastProperties().value(u"controller"_s).value<Controller*>();
    }

    // Goes to the latest request, so a test finishes one dialog before it opens the next.
    void answer(const QVariant& value) { dialogs_.answer(lastId(), value); }
    // Closes the dialog without an answer, which the operations treat like a cancel.
    void dismiss() { dialogs_.dismiss(lastId()); }

private:
    DialogHost& dialogs_;
    QSignalSpy requested_;
};

// The devices tab over a program's state with three favourites (A, B, C) in an in-memory store; the
// server restart and the light scan are the test's, and record what they were asked.
class DevicesTab : public ::testing::Test {
protected:
    // The stored order A, B, C is the starting point that the tests' row numbers refer to.
    DevicesTab() {
        world.store->seed(
            PreferenceKey::devices,
            FavoriteDevicesNotifier::encode({favorite(u"A"_s), favorite(u"B"_s), favorite(u"C"_s)}));
        world.container->get(appNavigatorProvider).attach(&navigator);
    }
    // The navigator is declared after the world and so destroyed before it; detaching here keeps
    // the container from holding a pointer to a dead view.
    ~DevicesTab() override { world.container->get(appNavigatorProvider).attach(nullptr); }

    // The callbacks capture the fixture, so a controller made from these must not be used after
    // it. Several controllers may be made in one test; they share the container's state and the
    // dialog host.
    DevicesTabController::Dependencies dependencies() {
        return {
            .favorites = world.container->read(favoritesProvider),
            .ownDevice = world.container->read(ownDeviceProvider),
            .settings = world.container->read(settingsProvider),
            .restartServer = [this]() -> QCoro::Task<std::optional<ServerState>> {
                // Records the name in the settings at the moment of the call, which shows whether
                // the new name was stored before the restart.
                calls.append(u"restart as "_s + settings().state().deviceName);
                return restartAnswer();
            },
            .nearbyDevices = world.container->read(nearbyDevicesProvider),
            .lightScan = [this]() -> QCoro::Task<> {
                // Records how many peers are known when the scan starts, which shows whether they
                // were forgotten before it.
                calls.append(u"light scan with "_s + QString::number(registry().state().devices.size()) +
                             u" devices"_s);
                return noScan();
            },
            .sessions = world.container->read(gallerySessionProvider),
            .dialogs = dialogs,
            .navigator = world.container->read(appNavigatorProvider),
        };
    }

    // A coroutine, so the exception is kept in the task and comes out where the task is awaited,
    // not where it is created.
    QCoro::Task<std::optional<ServerState>> restartAnswer() {
        if (restartFails)
            throw std::runtime_error("Could not listen on 0.0.0.0:41287: address in use");
        // Empty unless a test sets it, which stands for a restart that gives no server state.
        co_return restarted;
    }
    static QCoro::Task<> noScan() { co_return; }

    FavoriteDevicesNotifier& favorites() { return world.container->get(favoritesProvider); }
    SettingsNotifier& settings() { return world.container->get(settingsProvider); }
    NearbyDevicesNotifier& registry() { return world.container->get(nearbyDevicesProvider); }
    // Lists the announced alias and not the edited one, so giving a favourite a name of one's own
    // does not change this list.
    QStringList storedNames() {
        QStringList names;
        for (const FavoriteDevice& device : favorites().state())
            names << device.alias;
        return names;
    }
    // Finds the role by its name, so it does not depend on the model's role numbers.
    static QStringList shownNames(const QAbstractItemModel& rows) {
        QStringList names;
        for (int row = 0; row < rows.rowCount(); ++row)
            names << rows.index(row, 0).data(rows.roleNames().key("name")).toString();
        return names;
    }

    // Declared first and so destroyed after the dialogs and the navigator.
    NetworkTestContainer world;
    settings_test::RecordingNavigatorView navigator;
    std::shared_ptr<DialogHost> dialogs = std::make_shared<DialogHost>();
    QStringList calls;
    std::optional<ServerState> restarted;
    bool restartFails = false;
};

TEST_F(DevicesTab, aDropStoresTheRowWhereTheListShowsIt) {
    struct Case {
        int from;
        // As the list reports it: counted before the dragged row leaves its place.
        int reported;
        QStringList order;
    };
    // Taking a row out moves the later rows up by one, so a drop further down lands one below the
    // reported number. From 0 to a reported 3 the row lands at 2, giving B, C, A; a reported 2
    // lands at 1, giving B, A, C. From 2 to 0 nothing shifts. From row 1, a reported 1 and 2 both
    // mean row 1, and the order stays.
    const Case cases[] = {
        {0, 3, {u"B"_s, u"C"_s, u"A"_s}}, {0, 2, {u"B"_s, u"A"_s, u"C"_s}}, {2, 0, {u"C"_s, u"A"_s, u"B"_s}},
        {1, 1, {u"A"_s, u"B"_s, u"C"_s}}, {1, 2, {u"A"_s, u"B"_s, u"C"_s}},
    };
    for (const Case& c : cases) {
        // A, B, C again for each case.
        for (const QString& name : {u"A"_s, u"B"_s, u"C"_s})
            test::waitFor(favorites().dispatch(RemoveFavoriteAction{u"fp-"_s + name}));
        // An upsert of an unknown favourite goes to the end, so adding them in this order restores
        // A, B, C.
        for (const QString& name : {u"A"_s, u"B"_s, u"C"_s})
            test::waitFor(favorites().dispatch(UpsertFavoriteAction{favorite(name)}));
        DevicesTabController page(dependencies());
        // Checks the model's own consistency each time the drop changes it.
        QAbstractItemModelTester tester(page.favorites());

        test::waitFor(page.reorder(c.from, c.reported));

        // The store and the shown list are compared separately, because either could hold the
        // wrong order while the other is right.
        EXPECT_EQ(storedNames(), c.order) << c.from << " to " << c.reported;
        EXPECT_EQ(shownNames(*page.favorites()), c.order) << c.from << " to " << c.reported;
    }
}

TEST_F(DevicesTab, theRowMovesAtOnceAndASecondDropWhileTheFirstIsStoredIsIgnored) {
    DevicesTabController page(dependencies());
    // Keeps the first move between its change in the list and its end in the store, the span in
    // which a second drop must not count.
    world.store->holdWrites();

    QCoro::Task<> first = page.reorder(0, 3);
    EXPECT_EQ(shownNames(*page.favorites()), (QStringList{u"B"_s, u"C"_s, u"A"_s}))
        << "before the store answered";
    // Can be awaited although writes are held, because an ignored drop writes nothing. Had it been
    // taken, B, C, A would have become C, B, A.
    test::waitFor(page.reorder(0, 2));
    EXPECT_EQ(shownNames(*page.favorites()), (QStringList{u"B"_s, u"C"_s, u"A"_s}));

    world.store->releaseWrites();
    test::waitFor(std::move(first));
    EXPECT_EQ(storedNames(), (QStringList{u"B"_s, u"C"_s, u"A"_s}));

    // Once stored, the next drop counts again.
    test::waitFor(page.reorder(2, 0));
    // From B, C, A, moving row 2 to the top gives A, B, C.
    EXPECT_EQ(storedNames(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
}

TEST_F(DevicesTab, aMoveThatCannotBeStoredPutsTheStoresOrderBack) {
    DevicesTabController page(dependencies());
    world.store->failWrites(true);

    test::waitFor(page.reorder(0, 3));

    // The list had already moved the row, so a failed write has to undo that too and not just
    // leave the store as it was.
    EXPECT_EQ(storedNames(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(shownNames(*page.favorites()), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    world.store->failWrites(false);
    // The failed move must also end the state in which drops are ignored, or this one would do
    // nothing.
    test::waitFor(page.reorder(0, 3));
    EXPECT_EQ(storedNames(), (QStringList{u"B"_s, u"C"_s, u"A"_s})) << "the next drop is taken";
}

TEST_F(DevicesTab, deletingAsksFirstAndTheLastOneLeavesNoPairedDevices) {
    DevicesTabController page(dependencies());
    QSignalSpy emptied(&page, &DevicesTabController::emptyChanged);
    OpenedDialogs opened(*dialogs);
    // B gets an edited alias with markup in it. The question has to use this alias instead of "B",
    // with its characters unchanged.
    test::waitFor(
        favorites().dispatch(UpsertFavoriteAction{favorite(u"B"_s).withEditedAlias(u"<b>Den</b>"_s)}));

    // Cancelled or dismissed: nothing goes.
    for (const bool cancel : {true, false}) {
        QCoro::Task<> removing = page.remove(u"id-B"_s);
        ASSERT_EQ(opened.lastView(), u"ConfirmDialog.qml"_s);
        EXPECT_EQ(opened.lastProperties().value(u"title"_s), QVariant(u"Delete <b>Den</b>?"_s));
        EXPECT_EQ(opened.lastProperties().value(u"message"_s), QVariant(u"This action cannot be undone."_s));
        if (cancel)
            opened.answer(false);
        else
            opened.dismiss();
        test::waitFor(std::move(removing));
        EXPECT_EQ(storedNames().size(), 3);
    }

    for (const QString& name : {u"A"_s, u"B"_s, u"C"_s}) {
        // Awaiting the removal before its dialog is answered would not end, so the answer comes in
        // between.
        QCoro::Task<> removing = page.remove(u"id-"_s + name);
        opened.answer(true);
        test::waitFor(std::move(removing));
    }
    EXPECT_TRUE(storedNames().isEmpty());
    EXPECT_TRUE(page.empty());
    EXPECT_EQ(page.favorites()->rowCount(), 0);
    // The signal tells of the change to empty, so three deletions give one signal, from the last
    // of them.
    EXPECT_EQ(emptied.count(), 1);

    // A confirmation that comes after the page went removes nothing.
    test::waitFor(favorites().dispatch(UpsertFavoriteAction{favorite(u"A"_s)}));
    auto gone = std::make_unique<DevicesTabController>(dependencies());
    QCoro::Task<> late = gone->remove(u"id-A"_s);
    // The task and the open dialog outlive the controller. When the answer arrives, remove() has
    // to notice that the page is gone before it touches it or the store.
    gone.reset();
    opened.answer(true);
    test::waitFor(std::move(late));
    EXPECT_EQ(storedNames(), QStringList{u"A"_s});
}

TEST_F(DevicesTab, renamingToTheSameOrABlankNameRestartsNothing) {
    DevicesTabController page(dependencies());
    OpenedDialogs opened(*dialogs);
    // No value means the dialog is dismissed. The other two are trimmed first: spaces alone leave
    // a blank name, and " Test Desk " becomes the name already set.
    for (const std::optional<QString>& answer :
         {std::optional<QString>(), std::optional(u"   "_s), std::optional(u" Test Desk "_s)}) {
        QCoro::Task<> renaming = page.rename();
        ASSERT_EQ(opened.lastView(), u"TextInputDialog.qml"_s);
        EXPECT_EQ(opened.lastProperties().value(u"title"_s), QVariant(u"Device name"_s));
        // The field starts with the current name, which also shows that the round before did not
        // change it.
        EXPECT_EQ(opened.lastProperties().value(u"text"_s), QVariant(u"Test Desk"_s));
        EXPECT_EQ(opened.lastProperties().value(u"numeric"_s), QVariant(false));
        // A show request from a longer name would be refused by every display.
        EXPECT_EQ(opened.lastProperties().value(u"maximumLength"_s), QVariant(100));
        if (answer)
            opened.answer(*answer);
        else
            opened.dismiss();
        test::waitFor(std::move(renaming));
    }
    // Neither a restart nor a scan was asked for in the three rounds.
    EXPECT_TRUE(calls.isEmpty()) << calls.join(u" | "_s).toStdString();
    EXPECT_EQ(settings().state().deviceName, u"Test Desk"_s);
}

TEST_F(DevicesTab, aRenameTakesTheServersAliasAndPortThenForgetsThePeersAndScansLightly) {
    DevicesTabController page(dependencies());
    // A known peer, without which the count of 0 devices at the scan would prove nothing.
    registry().upsertDevice(
        Device{u"10.0.0.9"_s, 41287, u"aa11"_s, u"Peer"_s, std::nullopt, DeviceType::Linux});
    // The server's own form of the name, and the port it fell back to.
    ServerState state;
    state.alias = u"Den Server"_s;
    state.port = 50123;
    // Differs from both the typed name and the old port, so the settings below can match it only
    // if the server's answer was taken over.
    restarted = state;
    OpenedDialogs opened(*dialogs);

    QCoro::Task<> renaming = page.rename();
    opened.answer(u"  Den "_s);
    test::waitFor(std::move(renaming));

    // The typed "  Den " reaches the restart as "Den", so it was trimmed and stored beforehand.
    // The peer is gone by the time the scan starts.
    EXPECT_EQ(calls, (QStringList{u"restart as Den"_s, u"light scan with 0 devices"_s}));
    EXPECT_EQ(settings().state().deviceName, u"Den Server"_s);
    EXPECT_EQ(settings().state().port, 50123);
    EXPECT_TRUE(navigator.errors.isEmpty());

    // A restart that gives no state keeps the new name and still starts discovery afresh.
    calls.clear();
    // The first rename emptied the registry, so the peer is added again as well.
    restarted.reset();
    registry().upsertDevice(
        Device{u"10.0.0.9"_s, 41287, u"aa11"_s, u"Peer"_s, std::nullopt, DeviceType::Linux});
    renaming = page.rename();
    opened.answer(u"Loft"_s);
    test::waitFor(std::move(renaming));
    EXPECT_EQ(calls, (QStringList{u"restart as Loft"_s, u"light scan with 0 devices"_s}));
    EXPECT_EQ(settings().state().deviceName, u"Loft"_s);
    // With no state from the restart the port stays at the value the first rename brought.
    EXPECT_EQ(settings().state().port, 50123);
}

TEST_F(DevicesTab, aRestartThatFailsKeepsTheNameAndTellsTheUserButNeitherForgetsNorScans) {
    DevicesTabController page(dependencies());
    registry().upsertDevice(
        Device{u"10.0.0.9"_s, 41287, u"aa11"_s, u"Peer"_s, std::nullopt, DeviceType::Linux});
    // The restart is still recorded, since the callback notes the call before the failing task is
    // made.
    restartFails = true;
    OpenedDialogs opened(*dialogs);

    QCoro::Task<> renaming = page.rename();
    opened.answer(u"Den"_s);
    test::waitFor(std::move(renaming));

    EXPECT_EQ(calls, QStringList{u"restart as Den"_s});
    // The new name is not rolled back when the restart fails; what is skipped is the work after
    // the restart, so the peer below is still known.
    EXPECT_EQ(settings().state().deviceName, u"Den"_s);
    EXPECT_EQ(registry().state().devices.size(), 1);
    // An ASSERT, because first() below needs an entry. The message has to name the port that the
    // settings hold.
    ASSERT_EQ(navigator.errors.size(), 1);
    EXPECT_TRUE(navigator.errors.first().contains(QString::number(settings().state().port)))
        << navigator.errors.first().toStdString();
}

TEST_F(DevicesTab, anEditSetsOnlyTheEditedFieldsOnTheFavouriteAsTheStoreHoldsItThen) {
    DevicesTabController page(dependencies());
    OpenedDialogs opened(*dialogs);

    QCoro::Task<> editing = page.edit(u"id-B"_s);
    ASSERT_EQ(opened.lastView(), u"FavoriteDeviceDialog.qml"_s);
    auto* dialog = opened.lastController<FavoriteDeviceDialogController>();
    ASSERT_NE(dialog, nullptr);
    // Makes the text given to confirm() below count as the new name.
    dialog->startEditingName();
    dialog->setControlShows(false);
    dialog->setHideFromList(true);
    // Meanwhile a hello refreshes B's endpoint and B pairs again, with a new id and pair id.
    test::waitFor(
        favorites().dispatch(UpdateFavoriteEndpointAction{u"fp-B"_s, u"B2"_s, u"10.0.0.7"_s, 5000}));
    // Copied after the endpoint update, so it already carries the alias B2 and the new address;
    // only the two ids are changed on top.
    FavoriteDevice repaired = *favorites().findByFingerprint(u"fp-B"_s);
    repaired.id = u"id-B-new"_s;
    repaired.pairId = u"pair-B-new"_s;
    // Same fingerprint, so this replaces B in its place and does not add a fourth favourite. The
    // id with which the edit was opened is now gone from the store.
    test::waitFor(favorites().dispatch(UpsertFavoriteAction{repaired}));
    dialog->confirm(u"Studio"_s);
    opened.answer(true);
    test::waitFor(std::move(editing));

    // The edit has to find B by its fingerprint and put the three changes on this newer record.
    // Writing back the record from when the dialog opened would bring back the old ids, alias and
    // address.
    FavoriteDevice expected = repaired;
    expected.editedAlias = u"Studio"_s;
    expected.allowControlShow = false;
    expected.hideDevice = true;
    EXPECT_EQ(favorites().findByFingerprint(u"fp-B"_s), expected);
    // Still B2 in second place: "Studio" went into the edited alias, which this list does not
    // show.
    EXPECT_EQ(storedNames(), (QStringList{u"A"_s, u"B2"_s, u"C"_s}));

    // A favourite deleted while its dialog was open stays deleted; a cancelled dialog changes nothing.
    editing = page.edit(u"id-C"_s);
    test::waitFor(favorites().dispatch(RemoveFavoriteAction{u"fp-C"_s}));
    // The dialog still gives a result, but the favourite it belongs to is no longer stored, and
    // the edit must not add it again.
    opened.lastController<FavoriteDeviceDialogController>()->confirm(QString());
    opened.answer(true);
    test::waitFor(std::move(editing));
    EXPECT_EQ(storedNames(), (QStringList{u"A"_s, u"B2"_s}));
    const FavoriteList before = favorites().state();
    editing = page.edit(u"id-A"_s);
    // Changes the dialog's own copy only; without a confirm and a yes it does not reach the store.
    opened.lastController<FavoriteDeviceDialogController>()->setStartShows(false);
    opened.dismiss();
    test::waitFor(std::move(editing));
    EXPECT_EQ(favorites().state(), before);
}

// The favourite dialog's result for what was typed: a blank name takes the edited alias away, a name is
// kept as typed, the field's text counts without "Done", and every field the dialog does not edit stays.
TEST(FavoriteDeviceDialog, theResultSetsExactlyTheFourEditedFields) {
    struct Case {
        // The name the user had given before the dialog opened; none means the announced alias,
        // Kitchen, is shown.
        std::optional<QString> editedAlias;
        // None: the name is not edited.
        std::optional<QString> typed;
        // Whether editing of the name is finished before the dialog is confirmed, or the field is
        // still open at that point.
        bool pressDone;
        // The edited alias expected in the result; none means the favourite goes back to its
        // announced alias.
        std::optional<QString> result;
        // Compared only in the cases that press Done.
        QString shownAfterDone;
    };
    // A name of spaces counts as blank and removes "Den", with Done or without, while "  Bob  "
    // keeps its spaces. In the first two cases the name is not edited, so the alias given stays as
    // it was.
    const Case cases[] = {
        {std::nullopt, std::nullopt, false, std::nullopt, u"Kitchen"_s},
        {u"Den"_s, std::nullopt, false, u"Den"_s, u"Den"_s},
        {u"Den"_s, u""_s, true, std::nullopt, u"Kitchen"_s},
        {u"Den"_s, u"   "_s, true, std::nullopt, u"Kitchen"_s},
        {std::nullopt, u"  Bob  "_s, true, u"  Bob  "_s, u"  Bob  "_s},
        {std::nullopt, u"Bob"_s, false, u"Bob"_s, u"Kitchen"_s},
        {u"Den"_s, u"  "_s, false, std::nullopt, u"Den"_s},
    };
    // The device model stands for the fields the dialog does not edit. Control starts off while
    // start is on, so that setting both the other way below is a real change in each direction.
    FavoriteDevice given = favorite(u"Kitchen"_s);
    given.deviceModel = u"Model X"_s;
    given.allowControlShow = false;
    for (const Case& c : cases) {
        const QString label = c.typed.value_or(u"(not edited)"_s);
        FavoriteDeviceDialogController dialog(given.withEditedAlias(c.editedAlias));
        EXPECT_EQ(dialog.name(), c.editedAlias.value_or(u"Kitchen"_s));
        EXPECT_TRUE(dialog.startShows()) << "starts from the favourite's rights";
        EXPECT_FALSE(dialog.controlShows());
        dialog.setStartShows(false);
        dialog.setControlShows(true);
        if (c.typed) {
            dialog.startEditingName();
            EXPECT_TRUE(dialog.editingName());
            if (c.pressDone) {
                dialog.finishEditingName(*c.typed);
                EXPECT_FALSE(dialog.editingName());
                EXPECT_EQ(dialog.name(), c.shownAfterDone) << label.toStdString();
                EXPECT_EQ(dialog.fieldText(), c.shownAfterDone) << label.toStdString();
            }
        }
        // There is no result before confirm(), even after Done.
        EXPECT_FALSE(dialog.result().has_value());
        // Where the name is not edited, this passes a text that must not turn up in the result.
        // After Done it passes the same text once more, which must not change the outcome.
        dialog.confirm(c.typed.value_or(u"ignored while the name is not edited"_s));

        // Built from the favourite given to the dialog and compared as a whole, so a change to a
        // field outside the edited ones would show too.
        FavoriteDevice expected = given;
        expected.editedAlias = c.result;
        expected.allowStartShow = false;
        expected.allowControlShow = true;
        EXPECT_EQ(dialog.result(), expected) << label.toStdString();
    }
}

} // namespace
