#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "i18n/LocaleSettings.h"
#include "support/EventLoopWait.h"
#include "support/WaitFor.h"
#include "ui/ShowTabWindow.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <QSGRendererInterface>
#include <QTest>
#include <cmath>
#include <optional>

namespace {

using namespace Qt::StringLiterals;

// The program's root view, offscreen, with the show tab of the source of a world of two installations,
// driven by the mouse and the keys as a user would.
// The program in Arabic while it exists, in English again after.
struct InArabic {
    InArabic() { test::waitFor(localeSettings().selectLocale(AppLocale::Ar)); }
    ~InArabic() { test::waitFor(localeSettings().selectLocale(AppLocale::En)); }
    InArabic(const InArabic&) = delete;
    InArabic& operator=(const InArabic&) = delete;
};

class ShowTabViews : public ::testing::Test, public ShowTabWindow {
protected:
    ShowTabViews() { open(); }

    // Opens the list and taps its row at `position`; the preview page once the stack has come to rest.
    QQuickItem* openPreviewFromRow(int position) {
        click(named(u"selectionPanelHeader"_s));
        QQuickItem* row = find([&](QQuickItem* item) {
            return item->objectName() == u"selectionListRow"_s &&
                   item->property("position").toInt() == position;
        });
        if (!row)
            return nullptr;
        // A tap lands on the row only once the card's body, which clips it, has opened in full.
        QQuickItem* list = named(u"selectionList"_s);
        if (!list || !processEventsUntil([&] { return list->parentItem()->height() >= list->height(); }))
            return nullptr;
        click(row);
        if (!settled(2))
            return nullptr;
        return named(u"photoPreviewPage"_s);
    }

    // The pager shows the photo at `position` of the selection, and shows it in the window.
    void expectShownSlide(QQuickItem* page, int position) {
        QQuickItem* pager = named(u"previewPager"_s, page);
        ASSERT_NE(pager, nullptr);
        auto* slide = pager->property("currentItem").value<QQuickItem*>();
        ASSERT_NE(slide, nullptr);
        EXPECT_EQ(slide->property("itemKey").toString().toStdString(),
                  library().state().workingSelection.at(position).key().toStdString());
        EXPECT_TRUE(processEventsUntil([&] {
            return std::abs(slide->mapToScene({0, 0}).x()) < 1;
        })) << slide->mapToScene({0, 0}).x();
    }

    void click(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        ShowTabWindow::click(item);
    }
};

TEST_F(ShowTabViews, theFilterMenuStaysOpenWhileItsEntriesAreToggled) {
    const auto hiddenTypes = [&] { return sourceContainer().get(settingsProvider).state().hideDeviceTypes; };
    QQuickItem* button = named(u"deviceTypeFilterButton"_s);
    click(button);
    auto* menu = button->findChild<QObject*>(u"deviceTypeFilterMenu"_s);
    ASSERT_NE(menu, nullptr);
    const auto open = [&] { return menu->property("opened").toBool(); };
    ASSERT_TRUE(processEventsUntil(open));
    const auto entry = [&](const QString& label) {
        return find([&](QQuickItem* item) {
            return item->objectName() == u"deviceTypeFilterEntry"_s &&
                   findIn(item, [&](QQuickItem* text) { return text->property("text") == QVariant(label); });
        });
    };
    click(entry(u"This Device"_s));
    EXPECT_TRUE(processEventsUntil([&] { return hiddenTypes() == 0; }));
    EXPECT_TRUE(open());
    ASSERT_NE(named(u"deviceTile"_s), nullptr);

    click(entry(u"Linux"_s));
    EXPECT_TRUE(processEventsUntil([&] { return hiddenTypes() == 16; }));
    EXPECT_TRUE(open());
}

TEST_F(ShowTabViews, aTappedRowGrowsIntoThePreviewWhoseKeysPageRemoveAndClose) {
    pickPhotos(3);
    QQuickItem* page = openPreviewFromRow(1);
    ASSERT_NE(page, nullptr);
    QQuickItem* title = named(u"previewTitle"_s, page);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString().toStdString(), "2 / 3");
    expectShownSlide(page, 1);
    // The opening flight ends with the page's own photo shown.
    EXPECT_TRUE(processEventsUntil([&] { return page->property("opening").toReal() == 1.0; }));
    EXPECT_FALSE(page->property("flying").toBool());

    QTest::keyClick(&window, Qt::Key_Right);
    EXPECT_TRUE(processEventsUntil([&] { return title->property("text") == QVariant(u"3 / 3"_s); }));
    QTest::keyClick(&window, Qt::Key_Delete);
    EXPECT_TRUE(processEventsUntil([&] { return title->property("text") == QVariant(u"2 / 2"_s); }));
    EXPECT_EQ(library().state().workingSelection.size(), 2);
    EXPECT_EQ(library().state().workingSelection.at(1).displayName, u"photo-1.jpg"_s);

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(settled(1));
    EXPECT_EQ(library().state().workingSelection.size(), 2);
}

// The flight's rectangle in the window at each change of its place or size while it is shown.
struct FlightTrack {
    explicit FlightTrack(QQuickItem* flight)
        : flight(flight) {
        for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                            &QQuickItem::heightChanged})
            QObject::connect(flight, signal, flight, [this] { note(); });
        QObject::connect(flight, &QQuickItem::visibleChanged, flight, [this] { note(); });
    }
    void note() {
        if (flight->isVisible())
            rects.append(flight->mapRectToScene(QRectF(0, 0, flight->width(), flight->height())));
    }
    QQuickItem* flight;
    QList<QRectF> rects;
};

bool near(const QRectF& a, const QRectF& b) {
    return std::abs(a.x() - b.x()) < 0.5 && std::abs(a.y() - b.y()) < 0.5 &&
           std::abs(a.width() - b.width()) < 0.5 && std::abs(a.height() - b.height()) < 0.5;
}

std::string text(const QRectF& rect) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .toStdString();
}

// Paged to another photo, the preview closes by flying the photo shown from its box into that photo's
// row thumbnail, while the backdrop goes.
TEST_F(ShowTabViews, theShownPhotoFliesBackIntoItsThumbnailAsThePreviewCloses) {
    pickPhotos(3);
    QQuickItem* page = openPreviewFromRow(0);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return page->property("opening").toReal() == 1.0; }));
    QTest::keyClick(&window, Qt::Key_Right);
    expectShownSlide(page, 1);
    auto* slide = named(u"previewPager"_s, page)->property("currentItem").value<QQuickItem*>();
    auto* box = slide->property("photoBox").value<QQuickItem*>();
    ASSERT_NE(box, nullptr);
    const QRectF photo = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
    QQuickItem* row = find([&](QQuickItem* item) {
        return item->objectName() == u"selectionListRow"_s && item->property("position").toInt() == 1;
    });
    ASSERT_NE(row, nullptr);
    QQuickItem* thumbnail =
        findIn(row, [](QQuickItem* item) { return !item->property("heroTag").toString().isEmpty(); });
    ASSERT_NE(thumbnail, nullptr);
    const QRectF place = thumbnail->mapRectToScene(QRectF(0, 0, thumbnail->width(), thumbnail->height()));
    auto* flight = page->findChild<QQuickItem*>(u"previewFlight"_s);
    ASSERT_NE(flight, nullptr);
    FlightTrack track(flight);
    double lowestOpening = 1;
    const QPointer<QQuickItem> closing = page;
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(page->property("flying").toBool());
    EXPECT_TRUE(processEventsUntil([&] {
        if (closing)
            lowestOpening = std::min(lowestOpening, closing->property("opening").toReal());
        return lowestOpening < 0.5;
    }));
    EXPECT_TRUE(settled(1));
    ASSERT_GE(track.rects.size(), 3);
    EXPECT_GE(track.rects.at(1).width(), photo.width() - 1)
        << text(track.rects.at(1)) << " from " << text(photo);
    EXPECT_TRUE(near(track.rects.last(), place)) << text(track.rects.last()) << " into " << text(place);
}

// A vertical swipe takes the preview away without the flight back: the page fades over the show tab.
TEST_F(ShowTabViews, aPreviewSwipedAwayClosesWithoutAFlightBack) {
    pickPhotos(3);
    QQuickItem* page = openPreviewFromRow(0);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return !page->property("flying").toBool(); }));
    auto* flight = page->findChild<QQuickItem*>(u"previewFlight"_s);
    ASSERT_NE(flight, nullptr);
    FlightTrack track(flight);
    const QPoint start(window.width() / 2, window.height() / 2);
    QTest::mousePress(&window, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 20; ++step)
        QTest::mouseMove(&window, start + QPoint(0, 300 * step / 20), 10);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, start + QPoint(0, 300), 10);
    EXPECT_TRUE(settled(1));
    EXPECT_TRUE(track.rects.isEmpty()) << text(track.rects.value(0));
}

// In Arabic the preview opens on the tapped photo, and the pages run from the left as the arrows do.
TEST_F(ShowTabViews, inArabicThePreviewOpensOnTheTappedPhoto) {
    const InArabic inArabic;
    pickPhotos(3);
    QQuickItem* page = openPreviewFromRow(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(named(u"previewTitle"_s, page)->property("text").toString().toStdString(), "1 / 3");
    expectShownSlide(page, 0);
    QTest::keyClick(&window, Qt::Key_Right);
    expectShownSlide(page, 1);

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(settled(1));
}

// Right to left the grid's first photo stands at the right, where the list's rows and the strip start.
TEST_F(ShowTabViews, inArabicTheGridRunsFromTheRight) {
    const InArabic inArabic;
    pickPhotos(3);
    click(named(u"selectionPanelHeader"_s));
    click(named(u"selectionViewToggle"_s));
    const auto cellAt = [&](int position) {
        return find([&](QQuickItem* item) {
            return item->objectName() == u"selectionGridCell"_s &&
                   item->property("position").toInt() == position;
        });
    };
    QQuickItem* first = cellAt(0);
    QQuickItem* second = cellAt(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_GT(first->mapToScene({0, 0}).x(), second->mapToScene({0, 0}).x());
}

// The grid takes as many 124 px columns as the card's width less the grid's 8 px sides holds, counted on
// the card's whole width, the width the grid lays its cells out in: 388 px hold three.
TEST_F(ShowTabViews, theGridHasTheColumnsItsCardsWidthHolds) {
    pickPhotos(8);
    click(named(u"selectionPanelHeader"_s));
    click(named(u"selectionViewToggle"_s));
    QQuickItem* grid = named(u"selectionGrid"_s);
    ASSERT_NE(grid, nullptr);
    const auto firstRow = [&] {
        int cells = 0;
        for (int position = 0; position < 8; ++position) {
            QQuickItem* cell = findIn(grid, [&](QQuickItem* item) {
                return item->objectName() == u"selectionGridCell"_s &&
                       item->property("position").toInt() == position;
            });
            if (cell && std::abs(cell->mapToScene({0, 0}).y() - grid->mapToScene({0, 8}).y()) < 1)
                ++cells;
        }
        return cells;
    };
    const struct {
        int cardWidth;
        int columns;
    } cases[] = {{387, 2}, {388, 3}, {391, 3}, {392, 3}, {500, 3}};
    // A narrow window, where the card takes the window's width less its margins.
    window.resize(450, window.height());
    ASSERT_TRUE(processEventsUntil([&] { return window.width() - grid->width() == 32; })) << grid->width();
    for (const auto& c : cases) {
        window.resize(c.cardWidth + 32, window.height());
        ASSERT_TRUE(processEventsUntil([&] { return grid->width() == c.cardWidth; }))
            << c.cardWidth << ": " << grid->width();
        EXPECT_TRUE(processEventsUntil([&] { return firstRow() == c.columns; }))
            << c.cardWidth << ": " << firstRow();
    }
}

// The watermark is the device's icon standing in the tile's bottom end corner, drawn through a clip of the
// tile's rounded shape: nothing of it lies beyond the tile's rounded corners.
TEST_F(ShowTabViews, aTilesWatermarkIsItsDevicesIconInTheEndCornerWithinTheRoundedShape) {
    for (const bool arabic : {false, true}) {
        std::optional<InArabic> inArabic;
        if (arabic)
            inArabic.emplace();
        test::waitFor(sourceContainer().get(settingsProvider).setHideDeviceTypes({}));
        QQuickItem* tile = named(u"deviceTile"_s);
        ASSERT_NE(tile, nullptr);
        QQuickItem* watermark = named(u"deviceCardWatermark"_s, tile);
        ASSERT_NE(watermark, nullptr);
        QQuickItem* icon = watermark->childItems().value(0);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->property("name").toString(), u"computer"_s);
        EXPECT_EQ(icon->height(), 200);
        const QRectF place = icon->mapRectToItem(tile, QRectF(0, 0, icon->width(), icon->height()));
        // Whole across, its foot above the tile's bottom edge: the top of the icon is what the tile cuts.
        EXPECT_EQ(place.bottom(), tile->height() + 12) << arabic;
        if (arabic)
            EXPECT_EQ(place.left(), 12);
        else
            EXPECT_EQ(place.right(), tile->width() - 12);
        EXPECT_LT(place.top(), 0);

        // Drawn through the tile's rounded clip.
        QQuickItem* clip = findIn(tile, [](QQuickItem* item) { return item->inherits("RoundedClip"); });
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->property("radius").toReal(), 16);
        EXPECT_EQ(clip->mapRectToItem(tile, QRectF(0, 0, clip->width(), clip->height())),
                  QRectF(0, 0, tile->width(), tile->height()));
        // Where the graphics card draws (the software renderer draws no clip of its own): the corner
        // beyond the rounded outline looks the same with the watermark and without it.
        if (window.rendererInterface()->graphicsApi() != QSGRendererInterface::Software) {
            const QPoint corner = tile->mapToScene(arabic ? QPointF(1, tile->height() - 2)
                                                          : QPointF(tile->width() - 2, tile->height() - 2))
                                      .toPoint();
            const QColor with = window.grabWindow().pixelColor(corner);
            watermark->setVisible(false);
            EXPECT_EQ(window.grabWindow().pixelColor(corner), with) << arabic;
            watermark->setVisible(true);
        }
    }
}

TEST_F(ShowTabViews, theHiddenSectionsNeedHelpOpensTheGuide) {
    click(named(u"showHiddenDevicesButton"_s));
    click(named(u"needHelpButton"_s));
    EXPECT_EQ(opened, QStringList{u"https://guide.example/"_s});
}

} // namespace
