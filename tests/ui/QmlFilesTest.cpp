/*
 * Creates the module's QML views one after another in a shown window and checks that they log no
 * warning and that their menus are dark in the dark theme; a separate test checks that the names
 * C++ opens views by exist. The fixture builds the controllers over a provider container with a
 * fake preference store, and initialProperties_ says what each view is given. forEachView points
 * the QML singletons at the fixture's objects, then takes each view through creation, properties,
 * parenting and completion before it calls the test's check. A new view with required properties
 * fails until it has an entry in that map.
 */
#include "core/async/ClockProvider.h"
#include "core/navigator/AppNavigator.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/platform/DeviceInfo.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/startup/StartupProviders.h"
#include "core/state/ProviderContainer.h"
#include "gallery/library/GalleryAvailabilityProvider.h"
#include "gallery/library/GalleryLibraryProvider.h"
#include "gallery/session/GallerySessionProvider.h"
#include "network/favorites/FavoritesProvider.h"
#include "network/records/OwnDeviceProvider.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/server/ServerProvider.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/FakePreferenceStore.h"
#include "support/FakeUiLanguage.h"
#include "support/QtWarningCapture.h"
#include "support/TestIdentity.h"
#include "support/WaitFor.h"
#include "ui/SettingsScreensFixture.h"
#include "ui/devices/AddDeviceDialogController.h"
#include "ui/devices/DevicesTabController.h"
#include "ui/devices/FavoriteDeviceDialogController.h"
#include "ui/devices/ManualAddressDialogController.h"
#include "ui/home/HomeProviders.h"
#include "ui/home/NavigatorHomeScreens.h"
#include "ui/home/QmlStartScreenSingleton.h"
#include "ui/home/StartScreenController.h"
#include "ui/kit/KitProviders.h"
#include "ui/kit/ViewNames.h"
#include "ui/pairing/PairingRequestPageController.h"
#include "ui/preview/PhotoInfo.h"
#include "ui/preview/PhotoPreviewController.h"
#include "ui/recent/RecentProviders.h"
#include "ui/root/QmlNavigatorSingleton.h"
#include "ui/root/QmlThemeSingleton.h"
#include "ui/root/RootApp.h"
#include "ui/session/RemoteControlPageController.h"
#include "ui/settings/LicensesPageController.h"
#include "ui/settings/QmlSettingsScreensSingleton.h"
#include "ui/show/ShowTabController.h"
#include "ui/show/ShowTabDependencies.h"
#include "ui/slideshow/SlideshowPlayerController.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <map>

namespace {

// The program's views as the module holds them: every file, found in the resources, so that a new view
// is checked without an edit here.
QStringList moduleViews() {
    QStringList views;
    // The paths come back as ":/Vistrela/LogPage.qml", which is also the form of the keys in
    // initialProperties_. Changing the root here would leave those entries unmatched.
    QDirIterator files(QStringLiteral(":/Vistrela"), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        views.append(files.next());
    // Directory iteration promises no order. Sorted, the views are made in the same sequence on
    // each run, which matters when one view's leftovers affect the next.
    views.sort();
    return views;
}

// The members depend on their order: they are built from top to bottom and destroyed in reverse.
// container_ has to stay above whatever reads from it, and initialProperties_ stays last because
// it stores pointers to the controllers above it. The variants in the map do not own those
// controllers.
class QmlFilesTest : public ::testing::Test {
protected:
    // With an identity, so that the home page's server can be made.
    static std::shared_ptr<FakePreferenceStore> preferencesWithIdentity() {
        auto preferences = std::make_shared<FakePreferenceStore>();
        // Key, certificate and hash must come from one identity, as they are stored separately but
        // belong together.
        const StoredSecurityContext own = TestIdentity::named(QStringLiteral("Vistrela")).stored();
        preferences->seed(PreferenceKey::privateKey, own.privateKey);
        preferences->seed(PreferenceKey::certificate, own.certificate);
        preferences->seed(PreferenceKey::fingerprint, own.certificateHash);
        return preferences;
    }

    std::shared_ptr<FakePreferenceStore> preferences_ = preferencesWithIdentity();
    // These overrides keep the user's own settings and the real machine's data out of the test:
    // the persistence service works on the seeded fake store, and the device is a fixed Linux one.
    ProviderContainer container_{
        {overrideProvider(persistenceProvider, std::make_shared<PersistenceService>(
                                                   preferences_, std::make_shared<FakeUiLanguage>())),
         overrideProvider(deviceRawInfoProvider, std::make_shared<DeviceInfo>(DeviceInfo{
                                                     DeviceType::Linux, QStringLiteral("Test OS 1")}))}};
    // Shares the container's page navigator, dialog host and snack bars with the controllers
    // below. It also supplies the theme and the navigator view that forEachView gives to the QML
    // singletons.
    RootApp root_{{container_.read(settingsProvider), std::nullopt, container_.read(appNavigatorProvider),
                   container_.read(pageNavigatorProvider), container_.read(dialogHostProvider),
                   container_.read(snackBarsProvider), nullptr, nullptr}};
    // startScreen_ keeps the address of this object, so it has to be declared before startScreen_
    // and outlive it.
    NavigatorHomeScreens homeScreens_{
        {container_.read(pageNavigatorProvider), container_.read(dialogHostProvider), nullptr, nullptr}};
    // What the devices tab shows; nothing here edits, renames or scans.
    std::shared_ptr<DevicesTabController> devicesTab_ =
        std::make_shared<DevicesTabController>(DevicesTabController::Dependencies{
            .favorites = container_.read(favoritesProvider),
            .ownDevice = container_.read(ownDeviceProvider),
            .settings = container_.read(settingsProvider),
            .restartServer = nullptr,
            .nearbyDevices = nullptr,
            .lightScan = nullptr,
            .sessions = nullptr,
            .dialogs = nullptr,
            .navigator = nullptr,
        });
    // The show tab over the test's own empty library.
    std::shared_ptr<ShowTabController> showTab_ =
        std::make_shared<ShowTabController>(showTabDependencies(container_));
    // The start screen's views bind to it; nothing here scans.
    StartScreenController startScreen_{{
        .persistence = container_.read(persistenceProvider),
        .home = {container_.read(homeTabProvider), container_.read(homeStartedProvider),
                 container_.read(serverProvider), container_.read(settingsProvider),
                 container_.read(appNavigatorProvider), &homeScreens_,
                 [](bool) -> QCoro::Task<> { return noQuickScan(); },
                 RecentTabPageController::Dependencies{
                     .library = container_.read(galleryLibraryProvider),
                     .availability = container_.read(galleryAvailabilityProvider),
                     .favorites = container_.read(favoritesProvider),
                     .homeTab = container_.read(homeTabProvider),
                     .targetSelection = container_.read(recentTargetSelectionProvider),
                     .dialogs = container_.read(dialogHostProvider),
                     .snackBars = container_.read(snackBarsProvider),
                     .clock = container_.read(clockProvider),
                 }},
        .screens = nullptr,
        .rebuildTray = [] {},
        .devices = devicesTab_,
        .showTab = showTab_,
    }};

    // Finishes as soon as it is called, so whoever awaits the quick scan goes straight on. The
    // callback in startScreen_ is a plain lambda that calls this function, so no coroutine depends
    // on the lifetime of the lambda.
    static QCoro::Task<> noQuickScan() { co_return; }

    // Stores the pointer as a plain QObject*, so that one helper serves all the controllers. QML
    // looks at the object's real type when it assigns the property, so a controller of the wrong
    // class shows up as an error of the view and not at compile time.
    static QVariantMap withController(QObject* controller) {
        return {{QStringLiteral("controller"), QVariant::fromValue(controller)}};
    }

    // The pushed pages' controllers, each of its page's type and made for the test, as the navigator
    // hands them over.
    PairingRequestPageController pairingRequest_{{}, FavoriteDevice{}, nullptr};
    // Shared by the two controllers below. No test here advances it, so whatever they schedule on
    // it stays pending while their views are loaded.
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    RemoteControlPageController remoteControl_{{.page = {}, .clock = clock_, .snackBars = {}}};
    SlideshowPlayerController player_{{.page = {}, .clock = clock_, .window = {}}};
    // The dialogs' controllers; the add-device dialog's first frame starts a scan, which does nothing
    // while the server is stopped.
    AddDeviceDialogController addDevice_{{
        .dialogs = container_.read(dialogHostProvider),
        .nearbyDevices = container_.read(nearbyDevicesProvider),
        .favorites = container_.read(favoritesProvider),
        .scan = container_.read(scanServiceProvider),
    }};
    // The look-up can be null because the tests open and close this dialog without entering an
    // address.
    ManualAddressDialogController manualAddress_{{
        .dialogs = container_.read(dialogHostProvider),
        .lookUp = nullptr,
        .settings = container_.read(settingsProvider),
    }};
    FavoriteDeviceDialogController favoriteDialog_{FavoriteDevice{}};
    // A plain pointer that owns nothing. It is reached through startScreen_, so it must be
    // declared after it.
    RecentTabPageController* recentTab_ = startScreen_.home()->recentTab();
    // A card as the recent tab's grid hands it its row.
    QVariantMap recentCard_{
        {QStringLiteral("albumId"), QStringLiteral("album")},
        {QStringLiteral("title"), QStringLiteral("Summer")},
        {QStringLiteral("detail"), QStringLiteral("TV • 9:00")},
        {QStringLiteral("photoCount"), 3},
        {QStringLiteral("useCount"), QStringLiteral("2")},
        {QStringLiteral("photoCountTip"), QStringLiteral("3 photos")},
        {QStringLiteral("useCountTip"), QStringLiteral("Used 2 times")},
        {QStringLiteral("pinned"), true},
        {QStringLiteral("selected"), false},
        {QStringLiteral("busy"), false},
        {QStringLiteral("unavailableCount"), 1},
        {QStringLiteral("previewReady"), true},
        {QStringLiteral("previewKeys"), QStringList()},
    };
    // The settings and about tabs with the pages and dialogs they open.
    QTemporaryDir pagesFolder_;
    // Takes one set of dependencies for itself, while settingsParts_ keeps a second set from which
    // the single pages and dialogs below are built. Both work on the same container and folder,
    // but each has its own DesktopRecorder. pagesFolder_ must already exist, as its path is read
    // here.
    SettingsScreens settingsScreens_{settings_test::settingsScreensOf(
        container_, std::make_shared<settings_test::DesktopRecorder>(), pagesFolder_.path())};
    SettingsScreens::Dependencies settingsParts_ = settings_test::settingsScreensOf(
        container_, std::make_shared<settings_test::DesktopRecorder>(), pagesFolder_.path());
    // This controller and most of those below are made directly from their part of settingsParts_,
    // without opening the page through the settings tab.
    LogPageController logPage_{settingsParts_.settingsTab.logPage};
    LicensesPageController licensesPage_;
    NetworkSettingsDialogController networkDialog_{{settingsParts_.settingsTab.actions.settings,
                                                    settingsParts_.settingsTab.actions.navigator,
                                                    settingsParts_.settingsTab.dialogs}};
    AccentColorPageController accentColorPage_{settingsParts_.settingsTab.accentColorPage};
    LanguagePickerController languagePicker_{settingsParts_.settingsTab.languagePicker};
    PhotoPreviewController preview_{showTabDependencies(container_).preview, {}, 0, QRectF()};
    // Given to its view as "info" and not as "controller", so it has its own entry in the map and
    // does not go through withController.
    PhotoInfo photoInfo_{QStringLiteral("photo.jpg"), QString()};
    // What a view is given before it completes; a view not listed gets nothing.
    const std::map<QString, QVariantMap> initialProperties_{
        {QStringLiteral(":/Vistrela/SettingsTabPage.qml"), withController(settingsScreens_.settingsTab())},
        {QStringLiteral(":/Vistrela/AboutTabPage.qml"), withController(settingsScreens_.aboutTab())},
        {QStringLiteral(":/Vistrela/LogPage.qml"), withController(&logPage_)},
        {QStringLiteral(":/Vistrela/LicensesPage.qml"), withController(&licensesPage_)},
        {QStringLiteral(":/Vistrela/NetworkSettingsDialog.qml"), withController(&networkDialog_)},
        {QStringLiteral(":/Vistrela/AccentColorPage.qml"), withController(&accentColorPage_)},
        {QStringLiteral(":/Vistrela/LanguagePickerPage.qml"), withController(&languagePicker_)},
        {QStringLiteral(":/Vistrela/LanguageChoice.qml"),
         {{QStringLiteral("tag"), QStringLiteral("de")},
          {QStringLiteral("name"), QStringLiteral("Deutsch")}}},
        {QStringLiteral(":/Vistrela/PairingRequestPage.qml"), withController(&pairingRequest_)},
        {QStringLiteral(":/Vistrela/RemoteControlPage.qml"), withController(&remoteControl_)},
        {QStringLiteral(":/Vistrela/RemoteControlBody.qml"), withController(&remoteControl_)},
        {QStringLiteral(":/Vistrela/SlideshowPlayer.qml"), withController(&player_)},
        {QStringLiteral(":/Vistrela/SlideshowControlBar.qml"), withController(&player_)},
        {QStringLiteral(":/Vistrela/PlayerLoadingScreen.qml"), withController(&player_)},
        {QStringLiteral(":/Vistrela/DevicesTabPage.qml"), withController(devicesTab_.get())},
        {QStringLiteral(":/Vistrela/AddDeviceDialog.qml"), withController(&addDevice_)},
        {QStringLiteral(":/Vistrela/ManualAddressDialog.qml"), withController(&manualAddress_)},
        {QStringLiteral(":/Vistrela/FavoriteDeviceDialog.qml"), withController(&favoriteDialog_)},
        {QStringLiteral(":/Vistrela/FavoriteRow.qml"),
         {{QStringLiteral("index"), 0},
          {QStringLiteral("key"), QStringLiteral("id-a")},
          {QStringLiteral("name"), QStringLiteral("Kitchen")},
          {QStringLiteral("iconName"), QStringLiteral("computer")}}},
        {QStringLiteral(":/Vistrela/RecentSelectionToolbar.qml"), withController(recentTab_)},
        {QStringLiteral(":/Vistrela/RecentAlbumCard.qml"), recentCard_},
        {QStringLiteral(":/Vistrela/ShowTabPage.qml"), withController(showTab_.get())},
        {QStringLiteral(":/Vistrela/SelectionPanel.qml"), withController(showTab_->selection())},
        {QStringLiteral(":/Vistrela/SelectionPanelHeader.qml"), withController(showTab_->selection())},
        {QStringLiteral(":/Vistrela/SelectionToolbar.qml"), withController(showTab_->selection())},
        {QStringLiteral(":/Vistrela/SelectionStrip.qml"), withController(showTab_->selection())},
        {QStringLiteral(":/Vistrela/SelectionListView.qml"), withController(showTab_->selection())},
        {QStringLiteral(":/Vistrela/SelectionGridView.qml"), withController(showTab_->selection())},
        {QStringLiteral(":/Vistrela/PhotoPreviewPage.qml"), withController(&preview_)},
        {QStringLiteral(":/Vistrela/PreviewPager.qml"), withController(&preview_)},
        {QStringLiteral(":/Vistrela/PhotoInfoSheet.qml"),
         {{QStringLiteral("info"), QVariant::fromValue(static_cast<QObject*>(&photoInfo_))}}},
        {QStringLiteral(":/Vistrela/SelectionGridTile.qml"), {{QStringLiteral("itemKey"), QString()}}},
        {QStringLiteral(":/Vistrela/PreviewPhotoView.qml"), {{QStringLiteral("itemKey"), QString()}}},
        {QStringLiteral(":/Vistrela/HomeTabPage.qml"),
         {{QStringLiteral("navigationIndex"), 1},
          {QStringLiteral("label"), QStringLiteral("Albums")},
          {QStringLiteral("iconName"), QStringLiteral("photo_album")}}},
        {QStringLiteral(":/Vistrela/DeviceTile.qml"),
         {{QStringLiteral("tileKey"), QStringLiteral("192.168.0.2")},
          {QStringLiteral("title"), QStringLiteral("Bravo")},
          {QStringLiteral("modelChip"), QStringLiteral("Linux")},
          {QStringLiteral("addressChip"), QStringLiteral("192.168.0.2")},
          {QStringLiteral("iconName"), QStringLiteral("computer")},
          {QStringLiteral("paired"), true}}},
    };

    // Makes each view in turn as the program would, with what it is given, in a shown window, and hands
    // it over before it goes.
    void forEachView(const std::function<void(const QString&, QObject&)>& check) {
        // The singletons are static, while the objects behind them belong to one test's fixture.
        // They are therefore set again on each call, before the first view can ask for them;
        // otherwise a view would bind to objects of an earlier test that are already gone.
        QmlThemeSingleton::setInstance(&root_.theme());
        QmlNavigatorSingleton::setInstance(&root_.navigatorView());
        QmlStartScreenSingleton::setInstance(&startScreen_);
        QmlSettingsScreensSingleton::setInstance(&settingsScreens_);
        const QStringList views = moduleViews();
        // Guards against an empty or misplaced resource folder, with which the loop below would
        // check nothing and still pass. A failed ASSERT returns from forEachView only, which is
        // why the function has to return void.
        ASSERT_TRUE(views.contains(QStringLiteral(":/Vistrela/RootView.qml")))
            << views.join(' ').toStdString();

        QQuickWindow window;
        window.resize(800, 600);
        // One engine serves all the views of a call, so a type is compiled once. It is new for
        // each call, so that it takes up the singletons set above.
        QQmlEngine engine;
        for (const QString& view : views) {
            // "qrc" in front of ":/Vistrela/LogPage.qml" gives the URL
            // "qrc:/Vistrela/LogPage.qml". Resources load synchronously, so the component can be
            // used at once, without waiting for its status.
            QQmlComponent component(&engine, QUrl(QStringLiteral("qrc") + view));
            // Splits creation in two: the object exists from here on, but it is not completed
            // until completeCreate. Initial properties and parent have to be set in between, so
            // that the view's completion handlers already find them.
            std::unique_ptr<QObject> object(component.beginCreate(engine.rootContext()));
            ASSERT_TRUE(object) << view.toStdString() << ": " << component.errorString().toStdString();
            if (const auto given = initialProperties_.find(view); given != initialProperties_.end())
                component.setInitialProperties(object.get(), given->second);
            if (auto* item = qobject_cast<QQuickItem*>(object.get())) {
                // This sets the visual parent only. Ownership stays with the unique_ptr, which
                // ends before the window does.
                item->setParentItem(window.contentItem());
                item->setSize(window.size());
            } else {
                // A popup is no item. When it completes, it takes an item that is its QObject
                // parent as the one to open over, so the parent must be set before completeCreate.
                // Deleting the object later also removes it from this parent.
                object->setParent(window.contentItem());
            }
            component.completeCreate();
            // A required property left unset, say.
            EXPECT_FALSE(component.isError())
                << view.toStdString() << ": " << component.errorString().toStdString();
            // Only the first view finds the window hidden. From the second on, this call changes
            // nothing.
            window.show();
            // The reference is good for the length of this call only, as the object is deleted
            // right after it. A check must not keep it or leave work behind that uses it.
            check(view, *object);
            object.reset();
        }
    }
};

TEST_F(QmlFilesTest, everyViewOfTheProgramLoadsWithoutAWarning) {
    // Starts before the first view is made, so that warnings from loading and completing count as
    // well. Each take empties the capture. What a view logs while it is destroyed comes after its
    // own check and is therefore reported under the name of the next view.
    QtWarningCapture messages;
    forEachView([&](const QString& view, QObject& object) {
        // A popup shows what it holds only when open.
        if (object.metaObject()->indexOfMethod("open()") >= 0) {
            QMetaObject::invokeMethod(&object, "open");
            // "opened" turns true only when the enter transition has finished, so events have to
            // run until then. Closing straight away would skip what the popup does once it is
            // fully open.
            processEventsUntil([&] { return object.property("opened").toBool(); });
            QMetaObject::invokeMethod(&object, "close");
        }
        // Gives queued calls and deferred deletions a turn, so that their warnings arrive before
        // the messages are taken.
        QCoreApplication::processEvents();
        // Comparing the joined text, and not just its length, puts the warnings themselves into
        // the failure message.
        EXPECT_EQ(messages.take().join(QLatin1Char('\n')).toStdString(), "") << view.toStdString();
    });
}

// The names the C++ opens views by each name a view of the module.
TEST(ViewNames, eachNamesAViewOfTheModule) {
    const QStringList views = moduleViews();
    for (const QString* name : ViewName::all)
        EXPECT_TRUE(std::any_of(views.begin(), views.end(), [&](const QString& view) {
            // The slash makes the whole file name count: without it a name such as "Page.qml"
            // would be satisfied by "LogPage.qml".
            return view.endsWith(QLatin1Char('/') + *name);
        })) << name->toStdString();
}

// A menu lies in the window's overlay, outside the root view that passes the theme on: each must take
// it itself, or it opens white with the dark theme's light text on it.
TEST_F(QmlFilesTest, everyMenuOfTheViewsOpensInTheDarkTheme) {
    // Set before any view exists, so the menus are created under the dark theme and not switched
    // to it afterwards.
    test::waitFor(container_.get(settingsProvider).setThemeMode(AppThemeMode::Dark));
    int menus = 0;
    forEachView([&](const QString& view, QObject& object) {
        // Searches the QObject tree at all depths. A menu is no item, so a walk over child items
        // would miss it. The view itself is not part of the result, so only menus inside a view
        // are looked at.
        const QList<QObject*> parts = object.findChildren<QObject*>();
        for (QObject* part : parts) {
            // Asks by name because Qt keeps this class in its private headers. inherits also
            // accepts types that QML derives from it, whose own class names differ.
            if (!part->inherits("QQuickMenu"))
                continue;
            ++menus;
            auto* background = part->property("background").value<QQuickItem*>();
            // Leaves only the lambda when it fails: the rest of this view's menus are skipped, and
            // forEachView goes on with the next view.
            ASSERT_NE(background, nullptr) << view.toStdString();
            // Lightness runs from 0 for black to 1 for white. A background of #303030 has about
            // 0.19 and passes, while a white one has 1 and fails.
            EXPECT_LT(background->property("color").value<QColor>().lightnessF(), 0.5) << view.toStdString();
        }
    });
    // Without a single menu found, the checks above would never have run and the test would pass
    // for nothing.
    EXPECT_GT(menus, 0);
}

} // namespace
