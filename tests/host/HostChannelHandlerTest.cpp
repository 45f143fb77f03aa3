/*
 * Sends method calls by name to a HostChannelHandler and checks that one reply comes back with the
 * right value or error. The fixture builds the handler on real parts that work in a temporary
 * folder; the file dialog is a fake and the window's on-top state a plain flag. call() starts a
 * request and records its replies, and only() runs the event loop until one has arrived. Handler
 * and test share the same parts, so a test can also look behind the reply, at the login entry or
 * the open bookmark accesses. The last test goes through a MethodChannel instead of calling the
 * handler directly.
 */
#include "host/HostChannelHandler.h"
#include "ImageFixtures.h"
#include "host/BookmarkStore.h"
#include "host/GalleryPhotoPicker.h"
#include "host/GalleryRenditionMaker.h"
#include "host/LaunchAtLoginEntry.h"
#include "support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

namespace {

// Answers the next selection with the files a test put there, or cancels; it keeps the filters asked for.
class FakeFileSelectionDialog : public FileSelectionDialog {
public:
    // Returns at once and leaves the pick open. A second call before answer() replaces the stored
    // callback, so the earlier pick then gets no reply.
    void selectFiles(const QStringList& nameFilters, Done done) override {
        filters.append(nameFilters);
        pending = std::move(done);
    }

    // Needs a selectFiles() call before it. The callback is taken out of pending before it runs,
    // so one selection can't be answered twice and the callback may itself open the next one. An
    // empty list stands for a cancelled dialog.
    void answer(QStringList paths) { std::exchange(pending, nullptr)(std::move(paths)); }

    QList<QStringList> filters;
    Done pending;
};

// Every reply one call received, so that a second, late one would show.
struct Counted {
    std::vector<ChannelReply> replies;
};

// The order of the members matters: they are built from top to bottom, and the handler, which
// works on the others, comes last and so is destroyed first.
class HostChannelHandlerTest : public ::testing::Test {
protected:
    // picker_ takes ownership of the fake dialog, while dialog_ keeps a plain pointer to it for
    // the tests. The lambda reads onTop_ when it is called, so a test can change the answer
    // between two calls.
    HostChannelHandlerTest()
        : launchAtLogin_(folder_.path() + QStringLiteral("/autostart/vorelt.vistrela.desktop"),
                         QStringLiteral("/opt/My Apps/Vistrela"))
        , dialog_(new FakeFileSelectionDialog)
        , picker_(std::unique_ptr<FileSelectionDialog>(dialog_))
        , handler_(HostChannelParts{[this] { return onTop_; }, launchAtLogin_, picker_, bookmarks_,
                                    renditions_}) {}

    // Calls the handler directly and counts every reply it sends, also the late ones.
    std::shared_ptr<Counted> call(const QString& method, const QVariantMap& arguments = {}) {
        // The callback shares ownership of the record, so a reply may still arrive after the test
        // has dropped the returned pointer.
        auto counted = std::make_shared<Counted>();
        handler_.handle(method, arguments,
                        [counted](ChannelReply reply) { counted->replies.push_back(reply); });
        return counted;
    }

    // Waits for the first reply and returns it. The checks are EXPECT, since ASSERT can't be used
    // in a function that returns a value; after a timeout the caller therefore gets a default
    // reply instead of front() of an empty vector.
    ChannelReply only(const std::shared_ptr<Counted>& counted) {
        EXPECT_TRUE(processEventsUntil([&] { return !counted->replies.empty(); }));
        // One more turn of the event loop lets a second reply that is already queued arrive before
        // the count is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(counted->replies.size(), 1u);
        return counted->replies.empty() ? ChannelReply{} : counted->replies.front();
    }

    // The default content is five bytes of text and no image, enough for tests that don't decode
    // the file.
    QString file(const QString& name, const QByteArray& bytes = "photo") {
        return ImageFixtures::writeFile(folder_.path(), name, bytes);
    }

    // Stands first because the path of the login entry is derived from it, and so that the folder
    // is removed after the other members are gone.
    QTemporaryDir folder_;
    bool onTop_ = false;
    LaunchAtLoginEntry launchAtLogin_;
    FakeFileSelectionDialog* dialog_;
    GalleryPhotoPicker picker_;
    BookmarkStore bookmarks_;
    GalleryRenditionMaker renditions_;
    HostChannelHandler handler_;
};

ChannelReply errorReply(const char* code, const QString& message) {
    return ChannelReply::error(QString::fromLatin1(code), message);
}

TEST_F(HostChannelHandlerTest, unknownNamesAndOtherLetterCasesAreNotImplemented) {
    // Names must match exactly: a different letter case, a trailing space and the empty name are
    // all refused.
    for (const char* name :
         {"isappwindowontop", "IsAppWindowOnTop", "createGalleryRendition ", "openSettings", ""})
        EXPECT_EQ(only(call(QString::fromLatin1(name))), ChannelReply::notImplemented()) << name;
}

TEST_F(HostChannelHandlerTest, theBooleanQuestionsIgnoreTheirArguments) {
    onTop_ = true;
    const QVariantMap anything{{QStringLiteral("enable"), true}};
    EXPECT_EQ(only(call(QStringLiteral("isAppWindowOnTop"), anything)), ChannelReply::success(true));
    onTop_ = false;
    EXPECT_EQ(only(call(QStringLiteral("isAppWindowOnTop"))), ChannelReply::success(false));
    // The argument "enable" = true belongs to launchAtLoginEnable; here it must not switch
    // anything on, so a fresh folder still answers false.
    EXPECT_EQ(only(call(QStringLiteral("launchAtLoginIsEnabled"), anything)), ChannelReply::success(false));
}

TEST_F(HostChannelHandlerTest, launchAtLoginFollowsTheEnableFlag) {
    const QString method = QStringLiteral("launchAtLoginEnable");
    EXPECT_EQ(only(call(method, {{QStringLiteral("enable"), true}})), ChannelReply::success());
    EXPECT_EQ(only(call(QStringLiteral("launchAtLoginIsEnabled"))), ChannelReply::success(true));
    // No arguments change nothing; a map without a boolean flag is a mistake of the caller.
    EXPECT_EQ(only(call(method)), ChannelReply::success());
    EXPECT_TRUE(launchAtLogin_.isEnabled());
    // QVariant::toBool() would turn all three values into false. A handler that converted instead
    // of checking the type would switch the entry off, which the isEnabled() check after the loop
    // would show.
    for (const QVariant& mistyped : {QVariant(QStringLiteral("false")), QVariant(0), QVariant()}) {
        EXPECT_EQ(only(call(method, {{QStringLiteral("enable"), mistyped}})),
                  errorReply("invalid-arguments", HostChannelHandler::enableArgumentMessage()));
    }
    EXPECT_TRUE(launchAtLogin_.isEnabled());
    EXPECT_EQ(only(call(method, {{QStringLiteral("enable"), false}})), ChannelReply::success());
    EXPECT_EQ(only(call(QStringLiteral("launchAtLoginIsEnabled"))), ChannelReply::success(false));
}

TEST_F(HostChannelHandlerTest, aLaunchAtLoginEntryThatCannotBeWrittenIsReported) {
    // A plain file in the place of the autostart folder makes the write fail whatever rights the
    // user running the tests has, which a read-only folder would not do for root.
    ImageFixtures::writeFile(folder_.path(), QStringLiteral("autostart"), "a file, not a folder");
    const ChannelReply reply =
        only(call(QStringLiteral("launchAtLoginEnable"), {{QStringLiteral("enable"), true}}));
    EXPECT_EQ(reply.kind, ChannelReply::Kind::Error);
    EXPECT_EQ(reply.code, QStringLiteral("launch-at-login-failed"));
    EXPECT_FALSE(reply.message.isEmpty());
}

TEST_F(HostChannelHandlerTest, pickedFilesComeBackInOrderWithEverythingAppKeeps) {
    const QString first = file(QStringLiteral("IMG_0001.JPG"), QByteArray(1234, 'x'));
    const QString second = file(QStringLiteral("Sommer 2025.png"), QByteArray(10, 'y'));
    // A file of zero bytes is picked like the others. With this name a sort that ignores case
    // would put it first, so the comparison by index also shows a changed order.
    const QString third = file(QStringLiteral("empty.gif"), {});
    const auto counted =
        call(QStringLiteral("pickGalleryPhotos"),
             {{QStringLiteral("allowedExtensions"),
               QStringList{QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("gif")}}});
    // Without a stored callback answer() would call an empty function, so the test stops here if
    // the dialog was not opened.
    ASSERT_TRUE(dialog_->pending);
    EXPECT_TRUE(counted->replies.empty());
    dialog_->answer({first, second, third});

    // An error reply holds no list, so toList() would be empty and the size check ends the test
    // before entries is indexed.
    const QVariantList entries = only(counted).value.toList();
    ASSERT_EQ(entries.size(), 3);
    const QStringList paths{first, second, third};
    for (int i = 0; i < 3; ++i) {
        const QVariantMap entry = entries[i].toMap();
        const QFileInfo info(paths[i]);
        EXPECT_EQ(entry.value(QStringLiteral("path")).toString(), paths[i]);
        EXPECT_EQ(entry.value(QStringLiteral("name")).toString(), info.fileName());
        EXPECT_EQ(entry.value(QStringLiteral("size")).toLongLong(), info.size());
        EXPECT_EQ(entry.value(QStringLiteral("modifiedAtMilliseconds")).toLongLong(),
                  info.lastModified().toMSecsSinceEpoch());
        // The bookmark is resolved through the store the handler uses and must lead back to the
        // picked file.
        EXPECT_EQ(bookmarks_.resolve(entry.value(QStringLiteral("bookmarkData")).toString()).path, paths[i]);
    }
    // The loop compares with what QFileInfo reports; this one size is checked against the number
    // of bytes written.
    EXPECT_EQ(entries[0].toMap().value(QStringLiteral("size")).toLongLong(), 1234);
}

TEST_F(HostChannelHandlerTest, theDialogOffersBothLetterCasesAndNoFilterForAMalformedList) {
    // None of these four picks is answered; what counts is the filter list each one hands to the
    // dialog. The first mixes a known extension with an unknown one.
    call(QStringLiteral("pickGalleryPhotos"),
         {{QStringLiteral("allowedExtensions"),
           QStringList{QStringLiteral("jpg"), QStringLiteral("nosuchtype")}}});
    // A single entry that is not text, here the 5, voids the whole list, "jpg" included. A null
    // value and a missing argument lead to the same empty filter.
    call(QStringLiteral("pickGalleryPhotos"),
         {{QStringLiteral("allowedExtensions"), QVariantList{QStringLiteral("jpg"), 5}}});
    call(QStringLiteral("pickGalleryPhotos"), {{QStringLiteral("allowedExtensions"), QVariant()}});
    call(QStringLiteral("pickGalleryPhotos"));
    ASSERT_EQ(dialog_->filters.size(), 4);
    EXPECT_TRUE(dialog_->filters[0].contains(QStringLiteral("*.jpg")));
    EXPECT_TRUE(dialog_->filters[0].contains(QStringLiteral("*.JPG")));
    // "jpg" stands for the file type, so its other extension is offered too.
    EXPECT_TRUE(dialog_->filters[0].contains(QStringLiteral("*.JPEG")));
    // The unknown extension is left out, in upper case as well, without costing the known one its
    // filter.
    for (const QString& pattern : dialog_->filters[0])
        EXPECT_FALSE(pattern.contains(QStringLiteral("nosuchtype"), Qt::CaseInsensitive));
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(dialog_->filters[i].isEmpty()) << i;
}

TEST_F(HostChannelHandlerTest, aCancelledPickIsAnEmptyListAndAVanishedFileFailsThePick) {
    const auto cancelled = call(QStringLiteral("pickGalleryPhotos"));
    dialog_->answer({});
    EXPECT_EQ(only(cancelled), ChannelReply::success(QVariantList()));

    const auto failed = call(QStringLiteral("pickGalleryPhotos"));
    // The first file exists and the second does not: the pick fails as a whole instead of
    // returning a list with one entry.
    dialog_->answer(
        {file(QStringLiteral("a.jpg")), folder_.path() + QStringLiteral("/deleted meanwhile.jpg")});
    EXPECT_EQ(only(failed), errorReply("gallery-picker-failed", QStringLiteral("No such file or directory")));
}

TEST_F(HostChannelHandlerTest, bookmarksRoundTripAndStopsAreSilent) {
    const QString path = file(QStringLiteral("a.jpg"));
    const QString bookmark = BookmarkStore::createBookmark(path);
    const ChannelReply resolved = only(
        call(QStringLiteral("resolveSecurityScopedBookmark"), {{QStringLiteral("bookmarkData"), bookmark}}));
    const QVariantMap expected{{QStringLiteral("path"), path},
                               {QStringLiteral("bookmarkData"), bookmark},
                               {QStringLiteral("accessStarted"), true},
                               {QStringLiteral("stale"), false}};
    EXPECT_EQ(resolved, ChannelReply::success(expected));
    // Resolving opened one access to the path, which stays open until it is stopped.
    EXPECT_EQ(bookmarks_.accesses().count(path), 1);

    // No path, a path that is a number and a wrong key: the reply is success in all three cases,
    // yet the access stays open, as the count of 1 after the loop shows.
    for (const QVariantMap& malformed : {QVariantMap{}, QVariantMap{{QStringLiteral("path"), 17}},
                                         QVariantMap{{QStringLiteral("other"), path}}})
        EXPECT_EQ(only(call(QStringLiteral("stopSecurityScopedBookmarkAccess"), malformed)),
                  ChannelReply::success());
    EXPECT_EQ(bookmarks_.accesses().count(path), 1);
    EXPECT_EQ(
        only(call(QStringLiteral("stopSecurityScopedBookmarkAccess"), {{QStringLiteral("path"), path}})),
        ChannelReply::success());
    EXPECT_EQ(bookmarks_.accesses().count(path), 0);
}

TEST_F(HostChannelHandlerTest, resolveWithoutUsableBookmarkDataIsInvalid) {
    const ChannelReply invalid =
        errorReply("invalid-arguments", QStringLiteral("Bookmark data is required."));
    const QString method = QStringLiteral("resolveSecurityScopedBookmark");
    EXPECT_EQ(only(call(method)), invalid);
    // Bytes in place of text, and in the next call text with a line break, get the same reply as
    // no data at all.
    EXPECT_EQ(only(call(method, {{QStringLiteral("bookmarkData"), QByteArray("eyJ2IjoxfQ==")}})), invalid);
    EXPECT_EQ(only(call(method, {{QStringLiteral("bookmarkData"), QStringLiteral("eyJ2Ijox\nfQ==")}})),
              invalid);
    // Here the bookmark is well formed and only its file is gone, so the call gets past the
    // argument check and fails with a different code.
    const QString doomed = file(QStringLiteral("b.jpg"));
    const QString bookmark = BookmarkStore::createBookmark(doomed);
    ASSERT_TRUE(QFile::remove(doomed));
    const ChannelReply missing = only(call(method, {{QStringLiteral("bookmarkData"), bookmark}}));
    EXPECT_EQ(missing, errorReply("bookmark-resolve-failed", QStringLiteral("No such file or directory")));
}

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores.
struct RenditionArguments {
    const char* name;
    QVariantMap arguments;
};

// Adds the parameter to the fixture in a class of its own, so that the TEST_F tests can go on
// using the fixture without one.
class RenditionArgumentTable : public HostChannelHandlerTest,
                               public ::testing::WithParamInterface<RenditionArguments> {};

// No row's file exists, so this message also shows that the arguments are checked before the
// source is opened; otherwise the reply would be "rendition-failed".
TEST_P(RenditionArgumentTable, aMissingOrMistypedArgumentIsInvalid) {
    EXPECT_EQ(only(call(QStringLiteral("createGalleryRendition"), GetParam().arguments)),
              errorReply("invalid-arguments", QStringLiteral("A path, maxEdge, and quality are required.")));
}

// An invalid QVariant, written {} in the table, leaves its key out of the map altogether; a value
// of the wrong type is passed on as it is.
QVariantMap renditionArguments(QVariant path, QVariant maxEdge, QVariant quality) {
    QVariantMap arguments;
    if (path.isValid())
        arguments.insert(QStringLiteral("path"), path);
    if (maxEdge.isValid())
        arguments.insert(QStringLiteral("maxEdge"), maxEdge);
    if (quality.isValid())
        arguments.insert(QStringLiteral("quality"), quality);
    return arguments;
}

// The type decides, not the value: 256.0 is refused although it is a whole number, and true is not
// taken as a quality of 1.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RenditionArgumentTable,
    ::testing::Values(
        RenditionArguments{"none", {}}, RenditionArguments{"noPath", renditionArguments({}, 256, 75)},
        RenditionArguments{"noEdge", renditionArguments(QStringLiteral("/a.jpg"), {}, 75)},
        RenditionArguments{"noQuality", renditionArguments(QStringLiteral("/a.jpg"), 256, {})},
        RenditionArguments{"edgeAsText",
                           renditionArguments(QStringLiteral("/a.jpg"), QStringLiteral("256"), 75)},
        RenditionArguments{"edgeAsDouble", renditionArguments(QStringLiteral("/a.jpg"), 256.0, 75)},
        RenditionArguments{"qualityAsBoolean", renditionArguments(QStringLiteral("/a.jpg"), 256, true)},
        RenditionArguments{"pathAsBytes", renditionArguments(QByteArray("/a.jpg"), 256, 75)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostChannelHandlerTest, renditionsAnswerLaterWithBytesOrTheirFailure) {
    const QString path =
        file(QStringLiteral("a.jpg"), ImageFixtures::encode(ImageFixtures::detailed(300, 200), "jpeg"));
    // Integers of other widths and signs are accepted, and numbers out of range are no error: an
    // edge of 0 still gives an image of 1 by 1 pixel, and a quality of 250 still gives a JPEG.
    const auto made =
        call(QStringLiteral("createGalleryRendition"), renditionArguments(path, qint64(0), qint64(250)));
    const auto failed = call(QStringLiteral("createGalleryRendition"),
                             renditionArguments(folder_.path() + QStringLiteral("/none.jpg"), 256u, 75));
    // The event loop has not run since the calls, so a reply here would mean that the handler
    // answered from within handle().
    EXPECT_TRUE(made->replies.empty());
    // Naming the format makes other data give a null image, whose size of 0 by 0 fails the next
    // check.
    const QImage image = QImage::fromData(only(made).value.toByteArray(), "JPEG");
    EXPECT_EQ(image.size(), QSize(1, 1));
    // The order in which the two finish doesn't matter, since a reply that came during the first
    // wait is already kept in its own record.
    EXPECT_EQ(only(failed),
              errorReply("rendition-failed", QStringLiteral("The source image could not be opened.")));
}

TEST_F(HostChannelHandlerTest, theChannelCarriesTheRepliesToTheCaller) {
    // The channel is looked up by name and is not part of the fixture, so a name of its own keeps
    // this handler apart from other channels.
    MethodChannel& channel = MethodChannel::named(QStringLiteral("test.host-channel"));
    channel.setHandler(
        [this](const QString& method, const QVariantMap& arguments, MethodChannel::Respond respond) {
            handler_.handle(method, arguments, respond);
        });
    onTop_ = true;
    // waitFor() runs an event loop until the coroutine has its reply, so the test can compare it
    // like a plain return value.
    EXPECT_EQ(QCoro::waitFor(channel.invoke(QStringLiteral("isAppWindowOnTop"))),
              ChannelReply::success(true));
    EXPECT_EQ(QCoro::waitFor(
                  channel.invoke(QStringLiteral("launchAtLoginEnable"), {{QStringLiteral("enable"), 1}})),
              errorReply("invalid-arguments", HostChannelHandler::enableArgumentMessage()));
    // The handler captured this, so it has to be taken off the channel before the fixture is
    // destroyed.
    channel.setHandler({});
}

} // namespace
