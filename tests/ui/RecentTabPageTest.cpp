#include "core/channel/ChannelReply.h"
#include "support/EventLoopWait.h"
#include "support/WaitFor.h"
#include "ui/RecentTabWorld.h"
#include "ui/recent/RecentAlbumsModel.h"
#include "ui/recent/RecentChipsModel.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace recenttest;

namespace {

QStringList column(QAbstractItemModel* model, int role) {
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values.append(model->index(row, 0).data(role).toString());
    return values;
}

// "label" for each chip, with a "*" on the selected one.
QStringList chipsOf(RecentTabPageController& page) {
    QStringList chips;
    for (int row = 0; row < page.chips()->rowCount(); ++row) {
        const QModelIndex at = page.chips()->index(row, 0);
        chips.append(at.data(RecentChipsModel::LabelRole).toString() +
                     (at.data(RecentChipsModel::SelectedRole).toBool() ? u"*"_s : QString()));
    }
    return chips;
}

QVariant cardValue(RecentTabPageController& page, const QString& albumId, int role) {
    for (int row = 0; row < page.albums()->rowCount(); ++row) {
        const QModelIndex at = page.albums()->index(row, 0);
        if (at.data(RecentAlbumsModel::AlbumIdRole).toString() == albumId)
            return at.data(role);
    }
    return {};
}

class RecentTab : public ::testing::Test {
protected:
    // The page, its models under the model tester.
    RecentTabPageController& page() {
        RecentTabPageController& made = w.page();
        if (tested_ != &made) {
            tested_ = &made;
            chipsTester_ = std::make_unique<QAbstractItemModelTester>(
                made.chips(), QAbstractItemModelTester::FailureReportingMode::Fatal);
            albumsTester_ = std::make_unique<QAbstractItemModelTester>(
                made.albums(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        }
        return made;
    }
    QStringList shownIds() { return column(page().albums(), RecentAlbumsModel::AlbumIdRole); }
    // The resolves since the load: those of the page's checks.
    qsizetype resolves() const { return w.resolves() - w.resolvesAtLoad; }
    // Holds the host's answers to resolves until the test lets them go.
    void holdResolves() {
        w.world.host.answer(u"resolveSecurityScopedBookmark"_s, [this](const QVariantMap& arguments,
                                                                       MethodChannel::Respond respond) {
            held_.emplace_back(std::move(respond), arguments.value(u"bookmarkData"_s).toString());
        });
    }
    void releaseResolves() {
        std::vector<std::pair<MethodChannel::Respond, QString>> answering;
        answering.swap(held_);
        for (const auto& [respond, path] : answering)
            respond(ChannelReply::success(QVariantMap{{u"path"_s, path}, {u"bookmarkData"_s, path}}));
    }
    void failResolves() {
        w.world.host.answer(u"resolveSecurityScopedBookmark"_s, [](const QVariantMap&, auto respond) {
            respond(ChannelReply::error(u"bookmark-resolve-failed"_s));
        });
    }
    // Both checks of a card answered: its count of unavailable photos and its collage's photos.
    bool checked(RecentTabPageController& tab, const QString& albumId) {
        return cardValue(tab, albumId, RecentAlbumsModel::UnavailableCountRole).toInt() >= 0 &&
               cardValue(tab, albumId, RecentAlbumsModel::PreviewReadyRole).toBool();
    }
    void settle() {
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents();
    }

    RecentTabWorld w;
    std::vector<std::pair<MethodChannel::Respond, QString>> held_;

private:
    RecentTabPageController* tested_ = nullptr;
    std::unique_ptr<QAbstractItemModelTester> chipsTester_;
    std::unique_ptr<QAbstractItemModelTester> albumsTester_;
};

// The chips follow the devices the albums were shown on, as the library and the favourites change.
TEST_F(RecentTab, theChipsFollowTheTargetsAndKeepTheChosenDevice) {
    EXPECT_EQ(chipsOf(page()), QStringList{u"Albums*"_s});
    EXPECT_EQ(page().shownCount(), 0);

    const GalleryItem a = w.photo(u"a"_s);
    const GalleryItem b = w.photo(u"b"_s);
    w.load({album(u"one"_s, {a}, {target(u"fp-tv"_s, u"TV"_s, 100)})});
    // One device: no "All", and that device chosen by itself.
    EXPECT_EQ(chipsOf(page()), QStringList{u"TV*"_s});

    // A second device turns up: "All" again, the edited name of a favourite first.
    w.addFavorite(favorite(u"fp-laptop"_s, u"Laptop"_s, u"Anna's laptop"_s));
    test::waitFor(w.library->recordRecentAlbum({b}, u"Laptop"_s, DeviceType::Windows, u"fp-laptop"_s));
    EXPECT_EQ(chipsOf(page()), (QStringList{u"All*"_s, u"Anna's laptop"_s, u"TV"_s}));
    EXPECT_EQ(page().shownCount(), 2);

    // A chip picks its entry: the TV is the second device.
    page().pickChip(1);
    EXPECT_EQ(chipsOf(page()), (QStringList{u"All"_s, u"Anna's laptop"_s, u"TV*"_s}));
    EXPECT_EQ(shownIds(), QStringList{u"one"_s});
    // The filter outlives the page.
    w.dropPage();
    EXPECT_EQ(chipsOf(page()), (QStringList{u"All"_s, u"Anna's laptop"_s, u"TV*"_s}));

    // The chosen device's album goes: the filter falls back to the one device left.
    test::waitFor(w.library->removeAlbums({u"one"_s}));
    EXPECT_EQ(chipsOf(page()), QStringList{u"Anna's laptop*"_s});
    page().pickChip(-1);
    EXPECT_EQ(chipsOf(page()), QStringList{u"Anna's laptop*"_s});
}

// The cards in the filter's order, with its last use and use count, the devices only without a filter.
// The fake clock's wall starts at 2027-01-15 08:00 UTC, and the tests run in UTC.
TEST_F(RecentTab, theCardsTellTheUseOfTheChosenDevice) {
    w.addFavorite(favorite(u"fp-tv"_s, u"TV"_s, u"Living room"_s));
    const std::int64_t now = 1'800'000'000;
    const std::int64_t yesterday = now - 24 * 3600;
    w.load({
        album(u"old"_s, {w.photo(u"p1"_s), w.photo(u"p2"_s)},
              {target(u"fp-tv"_s, u"TV"_s, now - 60, 3), target(u"fp-other"_s, u"Other"_s, yesterday, 4)}),
        album(u"new"_s, {w.photo(u"p3"_s)}, {target(u"fp-other"_s, u"Other"_s, now, 1)}),
    });
    RecentTabPageController& tab = page();
    EXPECT_EQ(shownIds(), (QStringList{u"new"_s, u"old"_s}));
    EXPECT_EQ(cardValue(tab, u"old"_s, RecentAlbumsModel::DetailRole).toString(),
              u"Living room + 1 • 7:59\u202fAM"_s);
    EXPECT_EQ(cardValue(tab, u"old"_s, RecentAlbumsModel::UseCountRole), QVariant(u"7"_s));
    EXPECT_EQ(cardValue(tab, u"old"_s, RecentAlbumsModel::UseCountTipRole), QVariant(u"Used 7 times"_s));
    EXPECT_EQ(cardValue(tab, u"old"_s, RecentAlbumsModel::PhotoCountTipRole), QVariant(u"2 photos"_s));

    // The other device: its own last use, yesterday's, and its count; no devices named.
    ASSERT_EQ(chipsOf(tab), (QStringList{u"All*"_s, u"Living room"_s, u"Other"_s}));
    tab.pickChip(1);
    EXPECT_EQ(shownIds(), (QStringList{u"new"_s, u"old"_s}));
    EXPECT_EQ(cardValue(tab, u"old"_s, RecentAlbumsModel::DetailRole).toString(),
              u"1/14/2027 8:00\u202fAM"_s);
    EXPECT_EQ(cardValue(tab, u"old"_s, RecentAlbumsModel::UseCountRole), QVariant(u"4"_s));
    tab.pickChip(0);
    EXPECT_EQ(shownIds(), QStringList{u"old"_s});
    EXPECT_EQ(cardValue(tab, u"old"_s, RecentAlbumsModel::UseCountTipRole), QVariant(u"Used 3 times"_s));

    // A day later the same use is yesterday's: the minute's rebuild says so.
    w.world.clock->advance(24h);
    EXPECT_EQ(cardValue(tab, u"old"_s, RecentAlbumsModel::DetailRole).toString(),
              u"1/15/2027 7:59\u202fAM"_s);
}

// Selection mode starts with a long press or "Select", and ends whenever the selection empties, a chip is
// picked, or the selection is deleted or opened; the home page hears each change once.
TEST_F(RecentTab, selectionModeEndsAsTheSelectionGoesAndTheHomePageHearsEveryChange) {
    const GalleryItem a = w.photo(u"a"_s);
    const GalleryItem b = w.photo(u"b"_s);
    const GalleryItem c = w.photo(u"c"_s);
    w.load({album(u"A"_s, {a}, {target(u"fp-tv"_s, u"TV"_s, 3)}),
            album(u"B"_s, {b}, {target(u"fp-tv"_s, u"TV"_s, 2)}),
            album(u"C"_s, {c}, {target(u"fp-pc"_s, u"PC"_s, 1)})});
    RecentTabPageController& tab = page();
    const auto selected = [&] { return tab.state().selectedIds; };

    // Toggling to empty.
    tab.longPressAlbum(u"B"_s);
    EXPECT_TRUE(tab.selectionMode());
    tab.tapAlbum(u"A"_s);
    EXPECT_EQ(selected(), (QStringList{u"B"_s, u"A"_s}));
    EXPECT_EQ(cardValue(tab, u"A"_s, RecentAlbumsModel::SelectedRole), QVariant(true));
    tab.tapAlbum(u"B"_s);
    tab.longPressAlbum(u"A"_s);
    EXPECT_FALSE(tab.selectionMode());
    EXPECT_EQ(w.homeCalls, (QStringList{u"selection on"_s, u"selection off"_s}));

    // Select all, then inverting a full selection.
    tab.enterSelectionMode();
    EXPECT_TRUE(tab.selectionMode());
    EXPECT_TRUE(selected().isEmpty());
    tab.selectAll();
    EXPECT_EQ(selected(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    tab.invertSelection();
    EXPECT_FALSE(tab.selectionMode());

    // Inverting a part keeps the mode; picking a chip leaves it.
    tab.longPressAlbum(u"A"_s);
    tab.invertSelection();
    EXPECT_EQ(selected(), (QStringList{u"B"_s, u"C"_s}));
    tab.pickChip(1);
    EXPECT_FALSE(tab.selectionMode());
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_EQ(shownIds(), QStringList{u"C"_s});
    tab.pickChip(-1);

    // Deleting the selection leaves it, after the counted question.
    tab.longPressAlbum(u"C"_s);
    tab.longPressAlbum(u"B"_s);
    w.answerDialogs({QVariant(true)});
    test::waitFor(tab.confirmDeleteSelection());
    EXPECT_EQ(
        w.dialogsAsked,
        QStringList{u"ConfirmDialog.qml: Delete selected albums? / 2 albums will be removed from Recent."_s});
    EXPECT_EQ(shownIds(), QStringList{u"A"_s});
    EXPECT_FALSE(tab.selectionMode());

    // Opening the selection leaves it, and shows the show tab.
    tab.longPressAlbum(u"A"_s);
    test::waitFor(tab.openSelectedAlbums());
    EXPECT_FALSE(tab.selectionMode());
    EXPECT_EQ(w.homeCalls,
              (QStringList{u"selection on"_s, u"selection off"_s, u"selection on"_s, u"selection off"_s,
                           u"selection on"_s, u"selection off"_s, u"selection on"_s, u"selection off"_s,
                           u"selection on"_s, u"selection off"_s, u"show tab"_s}));

    // A page that goes while selection mode is on tells the home page it ended.
    tab.longPressAlbum(u"A"_s);
    w.homeCalls.clear();
    w.dropPage();
    EXPECT_EQ(w.homeCalls, QStringList{u"selection off"_s});
}

// The toolbar pins a selection with an unpinned album, and unpins one that is all pinned; the mode stays.
TEST_F(RecentTab, theSelectionIsPinnedUnlessAllOfItIs) {
    w.load({album(u"A"_s, {w.photo(u"a"_s)}, {target(u"fp-tv"_s, u"TV"_s, 3)}, true),
            album(u"B"_s, {w.photo(u"b"_s)}, {target(u"fp-tv"_s, u"TV"_s, 2)})});
    RecentTabPageController& tab = page();
    tab.longPressAlbum(u"A"_s);
    EXPECT_TRUE(tab.allSelectedPinned());
    tab.longPressAlbum(u"B"_s);
    EXPECT_FALSE(tab.allSelectedPinned());

    test::waitFor(tab.pinSelectedAlbums());
    EXPECT_TRUE(w.library->state().recentAlbums[0].pinned && w.library->state().recentAlbums[1].pinned);
    EXPECT_TRUE(tab.allSelectedPinned());
    EXPECT_EQ(cardValue(tab, u"B"_s, RecentAlbumsModel::PinnedRole), QVariant(true));
    test::waitFor(tab.pinSelectedAlbums());
    EXPECT_FALSE(w.library->state().recentAlbums[0].pinned || w.library->state().recentAlbums[1].pinned);
    EXPECT_TRUE(tab.selectionMode());
    EXPECT_EQ(tab.selectedCount(), 2);

    // One album by its card's menu or pin button.
    test::waitFor(tab.setAlbumPinned(u"B"_s));
    EXPECT_EQ(shownIds(), (QStringList{u"B"_s, u"A"_s}));
}

// Renaming: a confirmed blank name brings the generated title back, a dismissed dialog changes nothing.
// Deleting one album asks with its title.
TEST_F(RecentTab, renameClearsACustomTitleWithABlankNameAndDeleteAsksFirst) {
    w.load({album(u"A"_s, {w.photo(u"a"_s)}, {target(u"fp-tv"_s, u"TV"_s, 3)})});
    RecentTabPageController& tab = page();
    const auto title = [&] { return cardValue(tab, u"A"_s, RecentAlbumsModel::TitleRole).toString(); };

    w.answerDialogs({QVariant(u"  Summer  "_s)});
    test::waitFor(tab.renameAlbum(u"A"_s));
    EXPECT_EQ(title(), u"Summer"_s);
    w.answerDialogs({std::nullopt});
    test::waitFor(tab.renameAlbum(u"A"_s));
    EXPECT_EQ(title(), u"Summer"_s);
    // The dialog trims: a name of blanks arrives empty.
    w.answerDialogs({QVariant(u"   "_s)});
    test::waitFor(tab.renameAlbum(u"A"_s));
    EXPECT_EQ(title(), u"A"_s);
    EXPECT_EQ(w.library->state().recentAlbums[0].customTitle, std::nullopt);
    EXPECT_EQ(w.dialogsAsked,
              (QStringList{u"TextInputDialog.qml: Rename / A"_s, u"TextInputDialog.qml: Rename / Summer"_s,
                           u"TextInputDialog.qml: Rename / Summer"_s}));

    w.dialogsAsked.clear();
    w.answerDialogs({std::nullopt, QVariant(true)});
    test::waitFor(tab.confirmDeleteAlbum(u"A"_s));
    EXPECT_EQ(tab.shownCount(), 1);
    test::waitFor(tab.confirmDeleteAlbum(u"A"_s));
    EXPECT_EQ(tab.shownCount(), 0);
    EXPECT_EQ(w.dialogsAsked,
              (QStringList{u"ConfirmDialog.qml: Delete album? / “A” will be removed from Recent."_s,
                           u"ConfirmDialog.qml: Delete album? / “A” will be removed from Recent."_s}));
}

// The badge's removal says whether there was anything to remove, or that it failed.
TEST_F(RecentTab, theBadgesRemovalTellsWhatItDid) {
    w.load({album(u"A"_s, {w.photo(u"a"_s), w.missing(u"gone"_s)}, {target(u"fp-tv"_s, u"TV"_s, 3)})});
    RecentTabPageController& tab = page();
    test::waitFor(tab.removeUnavailablePhotos(u"A"_s));
    EXPECT_EQ(namesOf(w.library->state().recentAlbums[0].orderedItems), QStringList{u"a"_s});
    test::waitFor(tab.removeUnavailablePhotos(u"A"_s));
    failResolves();
    test::waitFor(tab.removeUnavailablePhotos(u"A"_s));
    EXPECT_EQ(w.snackBarsShown,
              (QStringList{u"info: Unavailable photos removed"_s, u"info: All photos are available"_s,
                           u"error: Could not remove unavailable photos"_s}));
}

// One album opens into the working selection with its available photos, after the question when some are
// gone; declined, or with every photo gone, nothing opens. A second tap while it opens is ignored.
TEST_F(RecentTab, anAlbumOpensWithItsAvailablePhotosOnceTheQuestionIsAnswered) {
    const GalleryItem a = w.photo(u"a"_s);
    const GalleryItem b = w.photo(u"b"_s);
    const GalleryItem gone = w.missing(u"gone"_s);
    w.load({album(u"whole"_s, {a, b}, {target(u"fp-tv"_s, u"TV"_s, 3)}),
            album(u"part"_s, {gone, b}, {target(u"fp-tv"_s, u"TV"_s, 2)}),
            album(u"lost"_s, {w.missing(u"lost"_s)}, {target(u"fp-tv"_s, u"TV"_s, 1)})},
           {w.photo(u"kept"_s)});
    RecentTabPageController& tab = page();

    holdResolves();
    QCoro::Task<> opening = tab.openAlbum(u"whole"_s);
    EXPECT_EQ(cardValue(tab, u"whole"_s, RecentAlbumsModel::BusyRole), QVariant(true));
    tab.tapAlbum(u"whole"_s);
    tab.longPressAlbum(u"whole"_s);
    EXPECT_FALSE(tab.selectionMode());
    ASSERT_TRUE(processEventsUntil([&] { return held_.size() == 2; }));
    w.world.host.resolveBookmarksAsPaths();
    releaseResolves();
    test::waitFor(std::move(opening));
    EXPECT_EQ(namesOf(w.library->state().workingSelection), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(w.homeCalls, QStringList{u"show tab"_s});
    EXPECT_EQ(cardValue(tab, u"whole"_s, RecentAlbumsModel::BusyRole), QVariant(false));
    // The second tap and the long press did nothing: one check of two photos.
    EXPECT_EQ(resolves(), 2);

    // Declining the removal opens nothing.
    w.homeCalls.clear();
    w.navigatorView.answer = false;
    test::waitFor(tab.openAlbum(u"part"_s));
    EXPECT_EQ(w.navigatorView.questions,
              QStringList{u"Remove unavailable photos? / This album contains 1 unavailable photo."_s});
    EXPECT_EQ(namesOf(w.library->state().workingSelection), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(cardValue(tab, u"part"_s, RecentAlbumsModel::BusyRole), QVariant(false));
    EXPECT_TRUE(w.homeCalls.isEmpty());

    // Every photo gone: the confirmed removal takes the album away, and nothing opens.
    w.navigatorView.answer = true;
    test::waitFor(tab.openAlbum(u"lost"_s));
    EXPECT_FALSE(shownIds().contains(u"lost"_s));
    EXPECT_EQ(namesOf(w.library->state().workingSelection), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_TRUE(w.homeCalls.isEmpty());

    // Confirmed with one gone: the rest opens, and the album keeps the rest.
    test::waitFor(tab.openAlbum(u"part"_s));
    EXPECT_EQ(namesOf(w.library->state().workingSelection), QStringList{u"b"_s});
    EXPECT_EQ(w.homeCalls, QStringList{u"show tab"_s});
}

// Several albums open as one selection in the library's order, each photo once; declined, nothing opens.
TEST_F(RecentTab, theSelectionOpensCombinedInLibraryOrderWithEachPhotoOnce) {
    const GalleryItem a = w.photo(u"a"_s);
    const GalleryItem b = w.photo(u"b"_s);
    const GalleryItem c = w.photo(u"c"_s);
    const GalleryItem gone = w.missing(u"gone"_s);
    w.load({album(u"first"_s, {b, a}, {target(u"fp-tv"_s, u"TV"_s, 3)}),
            album(u"second"_s, {a, c, b}, {target(u"fp-tv"_s, u"TV"_s, 2)}),
            album(u"third"_s, {gone, c}, {target(u"fp-tv"_s, u"TV"_s, 1)})},
           {w.photo(u"kept"_s)});
    RecentTabPageController& tab = page();

    // Selected in another order than the library's.
    tab.longPressAlbum(u"third"_s);
    tab.longPressAlbum(u"first"_s);
    w.navigatorView.answer = false;
    test::waitFor(tab.openSelectedAlbums());
    EXPECT_EQ(w.navigatorView.questions,
              QStringList{u"Remove unavailable photos? / The selection contains 1 unavailable photo."_s});
    EXPECT_EQ(namesOf(w.library->state().workingSelection), QStringList{u"kept"_s});
    EXPECT_TRUE(tab.selectionMode());
    EXPECT_FALSE(tab.state().combinedOpenBusy);

    tab.longPressAlbum(u"second"_s);
    w.navigatorView.answer = true;
    test::waitFor(tab.openSelectedAlbums());
    EXPECT_EQ(namesOf(w.library->state().workingSelection), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
    EXPECT_FALSE(tab.selectionMode());
    EXPECT_EQ(w.homeCalls.back(), u"show tab"_s);
}

// Every photo of the selected albums gone: the removal takes them away, and the working selection stays
// as it was instead of becoming empty.
TEST_F(RecentTab, aSelectionWhosePhotosAreAllGoneOpensNothing) {
    w.load({album(u"lost"_s, {w.missing(u"x"_s)}, {target(u"fp-tv"_s, u"TV"_s, 2)}),
            album(u"also"_s, {w.missing(u"y"_s)}, {target(u"fp-tv"_s, u"TV"_s, 1)})},
           {w.photo(u"kept"_s)});
    RecentTabPageController& tab = page();
    tab.enterSelectionMode();
    tab.selectAll();
    test::waitFor(tab.openSelectedAlbums());
    EXPECT_EQ(tab.shownCount(), 0);
    EXPECT_EQ(namesOf(w.library->state().workingSelection), QStringList{u"kept"_s});
    EXPECT_FALSE(w.homeCalls.contains(u"show tab"_s));
}

// A card in view asks for its badge and collage: nothing is shown while they are counted, a count of 0
// shows no badge, and the answers are kept for a minute, after which the minute's rebuild asks again.
TEST_F(RecentTab, aCardInViewChecksItsPhotosOnceAMinute) {
    QList<GalleryItem> items{w.missing(u"m0"_s), w.photo(u"p1"_s), w.missing(u"m2"_s)};
    for (int index = 3; index < 9; ++index)
        items.append(w.photo(u"p%1"_s.arg(index)));
    w.load({album(u"A"_s, items, {target(u"fp-tv"_s, u"TV"_s, 2)}),
            album(u"B"_s, {w.photo(u"b"_s)}, {target(u"fp-tv"_s, u"TV"_s, 1)})});
    RecentTabPageController& tab = page();
    settle();
    // No card in view: nothing asked.
    EXPECT_EQ(resolves(), 0);

    holdResolves();
    tab.cardShown(u"A"_s);
    EXPECT_EQ(cardValue(tab, u"A"_s, RecentAlbumsModel::UnavailableCountRole), QVariant(-1));
    EXPECT_EQ(cardValue(tab, u"A"_s, RecentAlbumsModel::PreviewReadyRole), QVariant(false));
    ASSERT_TRUE(processEventsUntil([&] { return !held_.empty(); }));
    w.world.host.resolveBookmarksAsPaths();
    releaseResolves();
    ASSERT_TRUE(processEventsUntil([&] {
        return cardValue(tab, u"A"_s, RecentAlbumsModel::PreviewReadyRole).toBool() &&
               cardValue(tab, u"A"_s, RecentAlbumsModel::UnavailableCountRole).toInt() >= 0;
    }));
    EXPECT_EQ(cardValue(tab, u"A"_s, RecentAlbumsModel::UnavailableCountRole), QVariant(2));
    // The first four available photos, the gone ones skipped.
    const QStringList keys = cardValue(tab, u"A"_s, RecentAlbumsModel::PreviewKeysRole).toStringList();
    EXPECT_EQ(keys, (QStringList{items[1].key(), items[3].key(), items[4].key(), items[5].key()}));

    tab.cardShown(u"B"_s);
    // Both of B's checks done, the collage's too: its file test ends off the event loop, after the resolve.
    ASSERT_TRUE(processEventsUntil([&] { return checked(tab, u"B"_s); }));
    const qsizetype asked = resolves();

    // Within the minute the answers are kept: rebuilds and cards coming back into view ask nothing.
    w.world.clock->advance(30s);
    tab.cardHidden(u"A"_s);
    tab.cardShown(u"A"_s);
    settle();
    EXPECT_EQ(resolves(), asked);
    // The tick after the minute asks the cards in view again, and B alone is left in view.
    tab.cardHidden(u"A"_s);
    w.world.clock->advance(31s);
    ASSERT_TRUE(processEventsUntil([&] { return resolves() == asked + 2 && checked(tab, u"B"_s); }));
    settle();
    EXPECT_EQ(resolves(), asked + 2);
    EXPECT_EQ(cardValue(tab, u"A"_s, RecentAlbumsModel::UnavailableCountRole), QVariant(2));
}

// Checks that take a while (here 5 s on the stepped clock, the host holding its answers meanwhile) still
// leave every minute's tick a result to renew: the badge follows the photo going away and coming back
// minute by minute, not every other minute.
TEST_F(RecentTab, everyMinutesTickChecksTheCardInViewAgainHoweverLongItsCheckTook) {
    const GalleryItem item = w.photo(u"a"_s);
    const QString path = *item.path;
    w.load({album(u"A"_s, {item}, {target(u"fp-tv"_s, u"TV"_s, 2)})});
    RecentTabPageController& tab = page();
    holdResolves();
    tab.cardShown(u"A"_s);
    const auto checkTakingFiveSeconds = [&](int unavailable) {
        ASSERT_TRUE(processEventsUntil([&] { return held_.size() == 2; })) << "no check at " << unavailable;
        w.world.clock->advance(5s);
        releaseResolves();
        ASSERT_TRUE(processEventsUntil([&] {
            return cardValue(tab, u"A"_s, RecentAlbumsModel::UnavailableCountRole).toInt() == unavailable &&
                   checked(tab, u"A"_s);
        }));
    };
    checkTakingFiveSeconds(0);

    ASSERT_TRUE(QFile::rename(path, path + u".away"_s));
    w.world.clock->advance(55s);
    checkTakingFiveSeconds(1);

    ASSERT_TRUE(QFile::rename(path + u".away"_s, path));
    w.world.clock->advance(55s);
    checkTakingFiveSeconds(0);
    EXPECT_EQ(resolves(), 6);
}

// The cards check only while the tab is current; the minute's tick rebuilds only then, and coming back
// to the foreground checks the cards in view afresh.
TEST_F(RecentTab, checksRunWhileTheTabIsShownAndAfreshInTheForeground) {
    w.load({album(u"A"_s, {w.photo(u"a"_s)}, {target(u"fp-tv"_s, u"TV"_s, 2)})});
    RecentTabPageController& tab = w.page(false);
    tab.cardShown(u"A"_s);
    w.world.clock->advance(61s);
    settle();
    EXPECT_EQ(resolves(), 0);

    w.homeTab->dispatch(SetHomeTabAction{HomeTab::Recent});
    ASSERT_TRUE(processEventsUntil([&] { return checked(tab, u"A"_s); }));
    const qsizetype asked = resolves();
    EXPECT_EQ(asked, 2);

    // In the background the tick does nothing; back in the foreground the emptied results are made again.
    tab.applicationStateChanged(Qt::ApplicationInactive);
    w.world.clock->advance(61s);
    settle();
    EXPECT_EQ(resolves(), asked);
    w.availability->applicationResumed();
    tab.applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(processEventsUntil([&] { return resolves() == asked + 2; }));
}

} // namespace
