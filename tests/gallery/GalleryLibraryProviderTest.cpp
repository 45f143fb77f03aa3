/*
 * Seeds a library file on disk, clears the unpinned recents through one provider, then checks the
 * outcome through a second provider and in the file itself. Settings and clock are faked, while
 * the library provider runs as it is and finds the folder on its own. The file has to be in place
 * before the first provider read, because the library starts from what is stored there.
 */
#include "gallery/library/GalleryLibraryProvider.h"
#include "gallery/library/GalleryLibraryFile.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/library/RecentAlbums.h"
#include "gallery/library/RecentAlbumsProvider.h"

#include "core/async/Clock.h"
#include "core/async/ClockProvider.h"
#include "core/settings/PersistenceProvider.h"
#include "core/state/ProviderContainer.h"
#include "support/FakeClock.h"
#include "support/FakePreferenceStore.h"
#include "support/FakeUiLanguage.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

class GalleryLibraryProviderTest : public ::testing::Test {
protected:
    // Members are initialized before this body runs, so folder already has its value. Clearing at
    // both ends keeps a library left by an earlier run from being loaded here.
    GalleryLibraryProviderTest() { QDir(folder).removeRecursively(); }
    ~GalleryLibraryProviderTest() override { QDir(folder).removeRecursively(); }

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ProviderContainer container{
        {overrideProvider(persistenceProvider,
                          std::make_shared<PersistenceService>(std::make_shared<FakePreferenceStore>(),
                                                               std::make_shared<FakeUiLanguage>())),
         overrideProvider<Clock>(clockProvider, std::make_shared<FakeClock>())}};
};

RecentAlbum albumShownOnce(const char* id, bool pinned) {
    RecentAlbum album;
    album.id = QString::fromLatin1(id);
    album.generatedTitle = album.id;
    album.pinned = pinned;
    album.targets = {RecentAlbumTarget{std::nullopt, QStringLiteral("Desk"), DeviceType::Linux, {}, 1}};
    return album;
}

TEST_F(GalleryLibraryProviderTest, theSettingsPageClearsTheRecentsOfTheLibraryInTheApplicationDataFolder) {
    ASSERT_TRUE(QDir().mkpath(folder));
    GalleryItem photo;
    photo.path = QStringLiteral("/photos/a.jpg");
    const GalleryLibrarySnapshot stored{
        {photo}, std::nullopt, {albumShownOnce("pinned", true), albumShownOnce("unpinned", false)}};
    GalleryLibraryFile::replaceDurably(QDir(folder).filePath(GalleryLibraryFile::fileName), stored.encode());

    const std::shared_ptr<RecentAlbums> recents = container.read(recentAlbumsProvider);
    // Both sides have the same interface pointer type, so equality means one shared object, not
    // two that each hold their own recents.
    EXPECT_EQ(recents.get(), static_cast<RecentAlbums*>(container.read(galleryLibraryProvider).get()));
    // The task has to end first: the checks below read the file it writes.
    test::waitFor(recents->keepPinnedRecents());

    const GalleryLibraryNotifier& library = container.get(galleryLibraryProvider);
    EXPECT_EQ(library.state().workingSelection, QList<GalleryItem>{photo});
    // Two albums were stored and one was pinned, so exactly one remains.
    ASSERT_EQ(library.state().recentAlbums.size(), 1);
    QFile file(QDir(folder).filePath(GalleryLibraryFile::fileName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(GalleryLibrarySnapshot::decode(file.readAll()), library.state().snapshot());
}

} // namespace
