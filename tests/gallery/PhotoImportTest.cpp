/*
 * Checks how a file picker's reply becomes gallery items and how those items reach the library's
 * working selection. The reply tests call PhotoImport::itemsFromPick directly on hand-built maps.
 * The fixture tests run addPhotos against a fake host: the answer has to be set before the call,
 * waitFor then waits for the import, and the outcome is read from the library's selection, the
 * view's snack bars and the captured log.
 */
#include "gallery/library/PhotoImport.h"

#include "gallery/fixtures/FakeLibraryStore.h"
#include "gallery/fixtures/FakeNavigatorView.h"
#include "gallery/fixtures/LibraryWorld.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QVariantMap>

namespace {

// A complete entry for the tests to spoil one field at a time. The name is what follows the last
// slash, so "/p/b.jpg" gives "b.jpg". Size and time are fixed, so two entries for one path are
// equal.
QVariantMap pickedFile(const QString& path) {
    return QVariantMap{{QStringLiteral("path"), path},
                       {QStringLiteral("name"), path.section(QLatin1Char('/'), -1)},
                       {QStringLiteral("bookmarkData"), QStringLiteral("bm:") + path},
                       {QStringLiteral("size"), 2048},
                       {QStringLiteral("modifiedAtMilliseconds"), qint64(1'700'000'000'123)}};
}

QVariantMap without(QVariantMap entry, const char* key) {
    entry.remove(QLatin1String(key));
    return entry;
}

// insert replaces the value already under the key, which is how a field gets a wrong type. The map
// is taken by value, so the caller's entry stays as it was.
QVariantMap with(QVariantMap entry, const char* key, QVariant value) {
    entry.insert(QLatin1String(key), std::move(value));
    return entry;
}

TEST(PhotoImportReply, everyCompleteEntryBecomesAFileItemInPickOrder) {
    // Seven entries give four items: those without bookmark data, with a number for a name or
    // without a path are left out without an error. The others keep their order: b, a, c, d.
    const QList<GalleryItem> items = PhotoImport::itemsFromPick(
        {pickedFile(QStringLiteral("/p/b.jpg")),
         without(pickedFile(QStringLiteral("/p/x.jpg")), "bookmarkData"),
         with(pickedFile(QStringLiteral("/p/y.jpg")), "name", 7),
         without(pickedFile(QStringLiteral("/p/z.jpg")), "path"), pickedFile(QStringLiteral("/p/a.jpg")),
         with(pickedFile(QStringLiteral("/p/c.jpg")), "size", 12.75),
         without(without(pickedFile(QStringLiteral("/p/d.jpg")), "size"), "modifiedAtMilliseconds")});
    ASSERT_EQ(items.size(), 4);
    const GalleryItem& first = items[0];
    EXPECT_EQ(first.kind, GalleryItemKind::DesktopFile);
    EXPECT_EQ(first.displayName, QStringLiteral("b.jpg"));
    EXPECT_EQ(first.path, QStringLiteral("/p/b.jpg"));
    EXPECT_EQ(first.bookmarkData, QStringLiteral("bm:/p/b.jpg"));
    EXPECT_EQ(first.key(), QStringLiteral("file:/p/b.jpg:2048:1700000000123"));
    EXPECT_FALSE(first.modifiedAt->isUtc());
    EXPECT_EQ(items[1].path, QStringLiteral("/p/a.jpg"));
    // The fraction is cut, not rounded: 12.75 becomes 12.
    EXPECT_EQ(items[2].size, 12);
    // Without a size or time the item has none, not 0: a later check compares only what is known.
    EXPECT_EQ(items[3].size, std::nullopt);
    EXPECT_EQ(items[3].modifiedAt, std::nullopt);
    // The key writes an unknown size or time as -1, which keeps it apart from a real 0.
    EXPECT_EQ(items[3].key(), QStringLiteral("file:/p/d.jpg:-1:-1"));
}

TEST(PhotoImportReply, aSizeOrTimeThatIsNotANumberFailsThePick) {
    for (const char* key : {"size", "modifiedAtMilliseconds"}) {
        // One bad entry fails the whole list, including the good entry before it, whereas a
        // missing size or time is accepted. The text "12" is refused although QVariant could
        // convert it: the stored type decides.
        EXPECT_THROW(PhotoImport::itemsFromPick(
                         {pickedFile(QStringLiteral("/p/a.jpg")),
                          with(pickedFile(QStringLiteral("/p/b.jpg")), key, QStringLiteral("12"))}),
                     std::runtime_error)
            << key;
    }
}

class PhotoImportTest : public ::testing::Test {
protected:
    PhotoImportTest() { navigator->attach(&view); }

    void answerPicks(QVariantList picked) {
        // The list is captured by value because the handler runs later, during addPhotos, when the
        // parameter no longer exists.
        world.host.answer(QStringLiteral("pickGalleryPhotos"), [picked](const QVariantMap&, auto respond) {
            respond(ChannelReply::success(picked));
        });
    }

    QStringList pathsInSelection() const {
        QStringList paths;
        // The path is dereferenced unchecked, so each selected item must have one. Items from
        // itemsFromPick do, since entries without a path are dropped.
        for (const GalleryItem& item : library->state().workingSelection)
            paths.append(*item.path);
        return paths;
    }

    // Members are built in the order declared: world has to exist before library and import, which
    // are made from it, and import also needs library and navigator.
    LibraryWorld world;
    std::shared_ptr<GalleryLibraryNotifier> library =
        world.loadedNotifier(std::make_shared<FakeLibraryStore>());
    FakeNavigatorView view;
    std::shared_ptr<AppNavigator> navigator = std::make_shared<AppNavigator>();
    PhotoImport import{PhotoImport::Dependencies{std::make_shared<HostChannelClient>(world.host.client()),
                                                 library, navigator}};
};

TEST_F(PhotoImportTest, pickedPhotosJoinTheSelectionOnceEach) {
    answerPicks({pickedFile(QStringLiteral("/p/a.jpg")), pickedFile(QStringLiteral("/p/b.jpg"))});
    test::waitFor(import.addPhotos());
    // The second pick repeats a.jpg with the same size and time. It keeps its first place, and
    // only c.jpg is appended.
    answerPicks({pickedFile(QStringLiteral("/p/c.jpg")), pickedFile(QStringLiteral("/p/a.jpg"))});
    test::waitFor(import.addPhotos());
    EXPECT_EQ(pathsInSelection(), (QStringList{"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}));
    EXPECT_EQ(world.host.calls.front(), QStringLiteral("pickGalleryPhotos jpg,jpeg,png,webp,bmp,gif"));

    // A cancelled picker answers with no files.
    answerPicks({});
    test::waitFor(import.addPhotos());
    EXPECT_EQ(pathsInSelection().size(), 3);
    EXPECT_TRUE(view.snackBars.isEmpty());
}

TEST_F(PhotoImportTest, aFailedPickIsLoggedAndShownAndAddsNothing) {
    // One photo is selected beforehand, so the last check can tell a pick that adds nothing from
    // one that empties the selection.
    library->setWorkingSelection(PhotoImport::itemsFromPick({pickedFile(QStringLiteral("/p/a.jpg"))}));
    struct Case {
        const char* name;
        std::function<void(MethodChannel::Respond)> answer;
        QString shown;
    };
    const Case cases[] = {
        {"the picker failed",
         [](auto respond) {
             respond(
                 ChannelReply::error(QStringLiteral("gallery-picker-failed"), QStringLiteral("no portal")));
         },
         QStringLiteral("error: gallery-picker-failed: no portal")},
        {"no picker at all", [](auto respond) { respond(ChannelReply::notImplemented()); },
         QStringLiteral("error: not implemented")},
        {"an answer that is not one",
         [](auto respond) {
             // The host reports success here, and the failure only arises while the entry is read:
             // a bool is not accepted as a number, though QVariant would convert it.
             respond(ChannelReply::success(
                 QVariantList{with(pickedFile(QStringLiteral("/p/b.jpg")), "size", true)}));
         },
         QStringLiteral("error: The picked file's \"size\" is not a number")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The view is shared by all cases, so messages of the previous one must go before the
        // exact comparison below.
        view.snackBars.clear();
        world.host.answer(QStringLiteral("pickGalleryPhotos"),
                          [&c](const QVariantMap&, auto respond) { c.answer(std::move(respond)); });
        // A new capture for each case, set up before the import runs, keeps the expected count at
        // 1.
        LogCapture log;
        test::waitFor(import.addPhotos());
        EXPECT_EQ(log.count(QStringLiteral("ShowTab"), QStringLiteral("Photo import failed")), 1);
        EXPECT_EQ(view.snackBars, QStringList{c.shown});
        EXPECT_EQ(pathsInSelection(), QStringList{"/p/a.jpg"});
    }
}

} // namespace
