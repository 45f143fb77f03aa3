/*
 * Starts the whole program, fills it with settings and library data, resets it from the log page,
 * then starts it again over the same folders and looks at what is left. The first program lives in
 * an inner block and is destroyed before the second start, so the second has to rely on what was
 * written to disk. The host's window and tray are fakes registered with PlatformServices, which
 * both starts share.
 */
#include "app/CompositionRoot.h"
#include "core/navigator/AppNavigator.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/platform/PlatformServices.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PersistenceService.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/library/GalleryLibraryProvider.h"
#include "support/FakeAppWindow.h"
#include "support/FakeTrayIcon.h"
#include "support/WaitFor.h"
#include "ui/SettingsScreensFixture.h"
#include "ui/SettingsTestWorld.h"
#include "ui/settings/LogPageController.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// The host's tray and window as start-up finds them, registered for the length of a test.
class RegisteredHost {
public:
    RegisteredHost() {
        PlatformServices::instance().registerAppWindow(&window);
        PlatformServices::instance().registerTrayIcon(&tray);
    }
    // Clears the pointers before the window and tray members are destroyed, since PlatformServices
    // is a shared instance that stays on.
    ~RegisteredHost() {
        PlatformServices::instance().registerTrayIcon(nullptr);
        PlatformServices::instance().registerAppWindow(nullptr);
    }

    FakeAppWindow window;
    FakeTrayIcon tray;
};

// The item depends on the name alone, so two calls with the same name give equal items, which the
// selection checks after the reset rely on.
GalleryItem photo(const QString& name) {
    GalleryItem item;
    item.displayName = name;
    item.path = u"/photos/"_s + name;
    return item;
}

// The program's own composition, twice over the same folders: the settings store (INI) and the library
// file are the real ones of this test's home. The recent albums go with the settings, as the warning
// says; the chosen photos, which it does not name, stay.
TEST(SettingsResetTest, afterAResetTheNextStartIsAFirstStartThatKeepsTheWorkingSelection) {
    // Declared first and so destroyed last, after both programs, which keeps the registered window
    // and tray alive as long as either runs.
    RegisteredHost host;
    QTemporaryDir pagesFolder;
    QString fingerprint;
    {
        const std::unique_ptr<CompositionRoot> root = test::waitFor(CompositionRoot::start({}));
        ASSERT_TRUE(root);
        ProviderContainer& container = root->container();
        PersistenceService& store = container.get(persistenceProvider);
        // Kept as a mark of the first start: a different hash after the second one shows that the
        // security context was made anew.
        fingerprint = store.getSecurityContext().certificateHash;
        test::waitFor(store.setWelcomeCompleted());
        test::waitFor(store.setFavoriteDevices({u"{\"fingerprint\":\"aa11\"}"_s}));
        test::waitFor(container.get(settingsProvider).setPort(50123));
        GalleryLibraryNotifier& library = container.get(galleryLibraryProvider);
        test::waitFor(library.whenLoaded());
        library.setWorkingSelection({photo(u"a.jpg"_s), photo(u"b.jpg"_s)});
        test::waitFor(
            library.recordRecentAlbum({photo(u"a.jpg"_s)}, u"Peer"_s, DeviceType::Linux, u"aa11"_s));
        test::waitFor(
            library.recordRecentAlbum({photo(u"b.jpg"_s)}, u"Peer"_s, DeviceType::Linux, u"aa11"_s));
        // One of the two albums is pinned, because a reset has to take pinned albums as well,
        // unlike clearing the recents.
        test::waitFor(library.setPinned({library.state().recentAlbums.first().id}, true));

        settings_test::RecordingNavigatorView view;
        view.answer = true;
        container.get(appNavigatorProvider).attach(&view);
        LogPageController page(
            settings_test::settingsScreensOf(container, std::make_shared<settings_test::DesktopRecorder>(),
                                             pagesFolder.path())
                .settingsTab.logPage);
        test::waitFor(page.reset());
        EXPECT_EQ(view.questions.size(), 1);
        EXPECT_TRUE(view.errors.isEmpty()) << view.errors.join(u'|').toStdString();
        EXPECT_TRUE(library.state().recentAlbums.isEmpty());
        EXPECT_EQ(library.state().workingSelection,
                  (QList<GalleryItem>{photo(u"a.jpg"_s), photo(u"b.jpg"_s)}));

        // What the running program still holds is not written back over the reset.
        test::waitFor(container.get(settingsProvider).setPort(50124));
        test::waitFor(store.setWelcomeCompleted());
        // The view is a local of this block and goes before the container does, so it is detached
        // first.
        container.get(appNavigatorProvider).attach(nullptr);
    }

    const std::unique_ptr<CompositionRoot> again = test::waitFor(CompositionRoot::start({}));
    ASSERT_TRUE(again);
    PersistenceService& store = again->container().get(persistenceProvider);
    EXPECT_NE(store.getSecurityContext().certificateHash, fingerprint);
    EXPECT_FALSE(store.getWelcomeCompleted());
    EXPECT_TRUE(store.getFavoriteDevices().isEmpty());
    // The default port, neither the 50123 set before the reset nor the 50124 set after it.
    EXPECT_EQ(store.getPort(), 41287);
    GalleryLibraryNotifier& library = again->container().get(galleryLibraryProvider);
    test::waitFor(library.whenLoaded());
    EXPECT_TRUE(library.state().recentAlbums.isEmpty());
    EXPECT_EQ(library.state().workingSelection, (QList<GalleryItem>{photo(u"a.jpg"_s), photo(u"b.jpg"_s)}));
}

} // namespace
