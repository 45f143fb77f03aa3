#include "app/CompositionRoot.h"
#include "core/channel/MethodChannel.h"
#include "gallery/library/GalleryLibraryFile.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/library/GalleryLibraryProvider.h"
#include "gallery/library/PhotoImport.h"
#include "gallery/library/PhotoImportProvider.h"
#include "gallery/media/GalleryMediaProviders.h"
#include "gallery/media/ThumbnailCache.h"
#include "host/BookmarkStore.h"
#include "host/FileSelectionDialog.h"
#include "host/GalleryPhotoPicker.h"
#include "host/GalleryRenditionMaker.h"
#include "host/HostChannelHandler.h"
#include "host/ImageFixtures.h"
#include "host/LaunchAtLoginEntry.h"

#include "core/state/ProviderContainer.h"
#include "support/EventLoopWait.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The file dialog as a user answers it: with the photos the test chose.
class ChoosingDialog : public FileSelectionDialog {
public:
    void selectFiles(const QStringList&, Done done) override { done(chosen); }

    QStringList chosen;
};

// The host's channel handler as the program installs it, over a dialog that picks what the test says.
struct InstalledHost {
    InstalledHost() {
        auto dialog = std::make_unique<ChoosingDialog>();
        chooser = dialog.get();
        picker = std::make_unique<GalleryPhotoPicker>(std::move(dialog));
        handler = std::make_unique<HostChannelHandler>(
            HostChannelParts{[] { return true; }, launchAtLogin, *picker, bookmarks, renditions});
        MethodChannel::named(MethodChannel::hostChannelName)
            .setHandler(
                [this](const QString& method, const QVariantMap& arguments, MethodChannel::Respond respond) {
                    handler->handle(method, arguments, respond);
                });
    }
    ~InstalledHost() { MethodChannel::named(MethodChannel::hostChannelName).setHandler({}); }

    ChoosingDialog* chooser = nullptr;
    BookmarkStore bookmarks;
    GalleryRenditionMaker renditions;
    const LaunchAtLoginEntry launchAtLogin = LaunchAtLoginEntry::forThisProgram();
    std::unique_ptr<GalleryPhotoPicker> picker;
    std::unique_ptr<HostChannelHandler> handler;
};

// The program's start-up, up to its root view: the settings store, the texts, the single-instance
// check, the window without one, the state container and the library read.
std::unique_ptr<CompositionRoot> startProgram() {
    return test::waitFor(CompositionRoot::start({}));
}

TEST(GalleryLibraryKept, photosPickedInOneRunAreTheWorkingSelectionOfTheNext) {
    QTemporaryDir pictures;
    const QString first =
        ImageFixtures::writeFile(pictures.path(), QStringLiteral("beach.jpg"),
                                 ImageFixtures::encode(ImageFixtures::detailed(1200, 800), "jpeg"));
    const QString second =
        ImageFixtures::writeFile(pictures.path(), QStringLiteral("hills.JPG"),
                                 ImageFixtures::encode(ImageFixtures::detailed(640, 960), "jpeg"));
    const QString libraryFile = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                    .filePath(GalleryLibraryFile::fileName);
    QFile::remove(libraryFile);
    InstalledHost host;
    QList<GalleryItem> picked;
    {
        std::unique_ptr<CompositionRoot> program = startProgram();
        ASSERT_TRUE(program);
        ProviderContainer* running = &program->container();
        host.chooser->chosen = {first, second};
        test::waitFor(running->get(photoImportProvider).addPhotos());
        picked = running->get(galleryLibraryProvider).state().workingSelection;
        ASSERT_EQ(picked.size(), 2);
        EXPECT_EQ(picked[0].path, first);
        EXPECT_EQ(picked[1].displayName, QStringLiteral("hills.JPG"));
        EXPECT_EQ(picked[0].size, QFileInfo(first).size());
        EXPECT_TRUE(picked[0].bookmarkData);
        // Written shortly after the change, while the program runs.
        ASSERT_TRUE(processEventsUntil([&] { return QFile::exists(libraryFile); }));

        // A thumbnail through the host's rendition, its access ended again.
        const std::optional<ThumbnailCache::Entry> thumbnail =
            test::waitFor(running->get(thumbnailCacheProvider).load(picked[1], 256));
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(QSize(thumbnail->width, thumbnail->height), QSize(171, 256));
        EXPECT_EQ(host.bookmarks.accesses().size(), 0);
    }

    std::unique_ptr<CompositionRoot> next = startProgram();
    ASSERT_TRUE(next);
    // Read by the start itself, before anything on the screen asks for it.
    EXPECT_TRUE(next->container().has(galleryLibraryProvider));
    GalleryLibraryNotifier& library = next->container().get(galleryLibraryProvider);
    test::waitFor(library.whenLoaded());
    EXPECT_EQ(library.state().workingSelection, picked);
    // The bookmarks were checked on the way in, and every access the check started was ended.
    ASSERT_TRUE(processEventsUntil([&] { return host.bookmarks.accesses().size() == 0; }));
    QFile::remove(libraryFile);
}

} // namespace
