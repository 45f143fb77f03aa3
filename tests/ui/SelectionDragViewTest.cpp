#include "gallery/library/GalleryLibraryFile.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "support/EventLoopWait.h"
#include "support/QtWarningCapture.h"
#include "support/WaitFor.h"
#include "ui/ShowTabWindow.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

using namespace Qt::StringLiterals;

// The working selection's card in the program's window, its list and its grid dragged by the mouse as a
// user drags them: a press, a few dozen small moves and a release.
class SelectionDragView : public ::testing::Test, public ShowTabWindow {
protected:
    SelectionDragView() {
        open();
        pickPhotos(7);
    }

    // The selection's names by their number: "photo-3.jpg" is 3.
    static QList<int> numbersOf(const QList<GalleryItem>& items) {
        QList<int> numbers;
        for (const GalleryItem& item : items)
            numbers.append(item.displayName.mid(6).chopped(4).toInt());
        return numbers;
    }
    QList<int> selection() { return numbersOf(library().state().workingSelection); }
    // What the file holds once the pending save has been written.
    QList<int> stored() {
        test::waitFor(library().save());
        GalleryLibraryFile file(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        const std::optional<GalleryLibrarySnapshot> snapshot = test::waitFor(file.load());
        return snapshot ? numbersOf(snapshot->workingSelection) : QList<int>{-1};
    }

    // The visible items named `name` in reading order: top to bottom, then along the row.
    QList<QQuickItem*> shown(const QString& name) {
        QList<QQuickItem*> found;
        const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            if (!item->isVisible())
                return;
            if (item->objectName() == name)
                found.append(item);
            for (QQuickItem* child : item->childItems())
                collect(child);
        };
        collect(window.contentItem());
        std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
            const QPointF pa = a->mapToScene({0, 0});
            const QPointF pb = b->mapToScene({0, 0});
            return pa.y() < pb.y() - 1 || (std::abs(pa.y() - pb.y()) <= 1 && pa.x() < pb.x());
        });
        return found;
    }
    // The photos the list or the grid shows, in their places on the screen.
    QList<int> shownNumbers(const QString& name) {
        QList<int> numbers;
        const QList<GalleryItem> items = library().state().workingSelection;
        for (QQuickItem* item : shown(name)) {
            const QString key = item->property("itemKey").toString();
            const auto at = std::find_if(items.begin(), items.end(), [&](const GalleryItem& candidate) {
                return candidate.key() == key;
            });
            numbers.append(at == items.end() ? -1 : numbersOf({*at}).first());
        }
        return numbers;
    }

    static QPoint middleOf(QQuickItem* item) {
        return item->mapToScene({item->width() / 2, item->height() / 2}).toPoint();
    }

    // Presses at `from`, moves the pointer to `to` in `steps` moves a few milliseconds apart, calls
    // `beforeRelease` and lets go there.
    void drag(QPoint from, QPoint to, int steps, const std::function<void()>& beforeRelease = {}) {
        QTest::mousePress(&window, Qt::LeftButton, {}, from);
        for (int step = 1; step <= steps; ++step)
            QTest::mouseMove(&window, from + (to - from) * step / steps, 5);
        if (beforeRelease)
            beforeRelease();
        QTest::mouseRelease(&window, Qt::LeftButton, {}, to, 5);
    }

    // Opens the card in the list or the grid, once its body has opened in full.
    bool openCard(bool grid) {
        ShowTabWindow::click(named(u"selectionPanelHeader"_s));
        if (grid)
            ShowTabWindow::click(named(u"selectionViewToggle"_s));
        QQuickItem* body = named(grid ? u"selectionGrid"_s : u"selectionList"_s);
        return body && processEventsUntil([&] {
                   return body->parentItem()->height() >= body->height() && body->height() > 0 &&
                          !shown(grid ? u"selectionGridCell"_s : u"selectionListRow"_s).isEmpty();
               });
    }
};

TEST_F(SelectionDragView, aListRowDraggedByItsHandleLandsWhereItWasDroppedAndIsStored) {
    QtWarningCapture warnings;
    ASSERT_TRUE(openCard(false));
    ASSERT_EQ(shownNumbers(u"selectionListRow"_s), (QList<int>{0, 1, 2, 3, 4}));
    const double rowHeight = shown(u"selectionListRow"_s).first()->height();

    struct Case {
        int row;
        double rows;
        int steps;
        QList<int> order;
    };
    // Two rows down, from the first and from the second; six rows up from the last shown, which ends at
    // the top.
    for (const Case& c : {Case{0, 2, 30, {1, 2, 0, 3, 4, 5, 6}}, Case{1, 2, 25, {1, 0, 3, 2, 4, 5, 6}},
                          Case{4, -6, 40, {4, 1, 0, 3, 2, 5, 6}}}) {
        const QString dragged = shown(u"selectionListRow"_s).at(c.row)->property("itemKey").toString();
        const QPoint start = middleOf(shown(u"selectionDragHandle"_s).at(c.row));
        const QPoint end = start + QPoint(0, int(c.rows * rowHeight));
        drag(start, end, c.steps, [&] {
            // While dragged the row lies under the pointer.
            QQuickItem* row = findIn(window.contentItem(), [&](QQuickItem* item) {
                return item->objectName() == u"selectionListRow"_s && item->property("itemKey") == dragged;
            });
            ASSERT_NE(row, nullptr);
            EXPECT_TRUE(row->contains(row->mapFromScene(end))) << row->mapFromScene(end).y();
        });
        EXPECT_TRUE(processEventsUntil([&] { return selection() == c.order; })) << "row " << c.row;
        EXPECT_TRUE(processEventsUntil([&] {
            return shownNumbers(u"selectionListRow"_s) == c.order.mid(0, 5);
        })) << "row "
            << c.row;
    }
    // What the next show takes, also after a restart.
    EXPECT_EQ(stored(), (QList<int>{4, 1, 0, 3, 2, 5, 6}));
    EXPECT_EQ(warnings.take(), QStringList());
}

TEST_F(SelectionDragView, aGridTileFollowsThePointerLightsTheCellUnderItAndTakesItsPlace) {
    QtWarningCapture warnings;
    ASSERT_TRUE(openCard(true));
    ASSERT_EQ(shownNumbers(u"selectionGridCell"_s).mid(0, 4), (QList<int>{0, 1, 2, 3}));
    ASSERT_GE(shown(u"selectionGridCell"_s).size(), 4);

    struct Case {
        int from;
        int onto;
        QList<int> order;
    };
    // The first onto the third cell; then the fourth onto the second.
    for (const Case& c : {Case{0, 2, {1, 2, 0, 3, 4, 5, 6}}, Case{3, 1, {1, 3, 2, 0, 4, 5, 6}}}) {
        const QList<QQuickItem*> cells = shown(u"selectionGridCell"_s);
        const QPoint start = middleOf(cells.at(c.from)) + QPoint(10, 10);
        const QPoint end = middleOf(cells.at(c.onto)) + QPoint(10, 10);
        drag(start, end, 30, [&] {
            // The dragged photo under the pointer, where it was grabbed; the cell under it lit, the
            // others not; the tile left behind faded.
            QQuickItem* ghost = named(u"selectionGridGhost"_s);
            ASSERT_NE(ghost, nullptr);
            const QPointF grabbed = ghost->mapFromScene(end);
            EXPECT_NEAR(grabbed.x(), ghost->width() / 2 + 10, 2);
            EXPECT_NEAR(grabbed.y(), ghost->height() / 2 + 10, 2);
            const QList<QQuickItem*> tiles = shown(u"selectionGridTile"_s);
            for (int index = 0; index < tiles.size(); ++index)
                EXPECT_EQ(tiles.at(index)->property("highlighted").toBool(), index == c.onto) << index;
            EXPECT_LT(tiles.at(c.from)->opacity(), 0.5);
        });
        EXPECT_TRUE(processEventsUntil([&] { return selection() == c.order; }))
            << c.from << " onto " << c.onto;
        EXPECT_TRUE(processEventsUntil([&] {
            const QList<int> now = shownNumbers(u"selectionGridCell"_s);
            return now.size() >= 4 && now == c.order.mid(0, now.size());
        })) << c.from
            << " onto " << c.onto;
        EXPECT_EQ(findIn(window.contentItem(),
                         [](QQuickItem* item) { return item->objectName() == u"selectionGridGhost"_s; }),
                  nullptr);
    }
    EXPECT_EQ(stored(), (QList<int>{1, 3, 2, 0, 4, 5, 6}));
    EXPECT_EQ(warnings.take(), QStringList());
}

// The ripple of a press, and the tint of a pointer resting on a row, cover the row and nothing more: drawn
// unclipped they are circles as wide as the row, several hundred pixels, over the rows around it. And
// the feedback ends with the press: the preview it opens takes the pointer.
TEST_F(SelectionDragView, aRowsPressFeedbackStaysOnTheRowAndThePreviewTakesTheHoverFromIt) {
    ASSERT_TRUE(openCard(false));
    QQuickItem* row = shown(u"selectionListRow"_s).at(2);
    QQuickItem* target =
        findIn(row, [](QQuickItem* item) { return item->objectName() == u"selectionListRowTarget"_s; });
    ASSERT_NE(target, nullptr);
    // As on a desktop whose style shows hover (the offscreen platform's does not).
    target->setProperty("hoverEnabled", true);
    const QRect onRow = row->mapRectToScene(QRectF(0, 0, row->width(), row->height())).toAlignedRect();
    // The pixels of the window that changed, outside the row, beyond a dithering step.
    const auto changedAround = [&](const QImage& before, const QImage& after) {
        int changed = 0;
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                const QRgb a = before.pixel(x, y);
                const QRgb b = after.pixel(x, y);
                if (!onRow.contains(x, y) &&
                    (std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
                     std::abs(qBlue(a) - qBlue(b)) > 2))
                    ++changed;
            }
        }
        return changed;
    };
    QTest::mouseMove(&window, QPoint(window.width() - 4, window.height() - 4));
    QTest::qWait(400);
    const QImage before = window.grabWindow();
    ASSERT_EQ(before.size(), window.size());

    const QPoint middle = onRow.center();
    QTest::mouseMove(&window, middle);
    QTest::mousePress(&window, Qt::LeftButton, {}, middle);
    EXPECT_TRUE(target->property("hovered").toBool());
    // The ripple that draws both is clipped to the row.
    auto* ripple = target->property("background").value<QQuickItem*>();
    ASSERT_NE(ripple, nullptr);
    EXPECT_TRUE(ripple->clip());
    EXPECT_EQ(ripple->mapRectToScene(QRectF(0, 0, ripple->width(), ripple->height())).toAlignedRect(), onRow);
    // The wave grows for a while from the press. (The software renderer puts the ripple's circles
    // elsewhere, clipped or not: only a renderer of the graphics card draws them where they are.)
    QTest::qWait(400);
    if (window.rendererInterface()->graphicsApi() != QSGRendererInterface::Software) {
        EXPECT_EQ(changedAround(before, window.grabWindow()), 0);
    }

    EXPECT_TRUE(ripple->property("active").toBool());

    // The preview opens over the list; the row's feedback has ended with the press.
    QTest::mouseRelease(&window, Qt::LeftButton, {}, middle);
    ASSERT_TRUE(settled(2));
    EXPECT_FALSE(ripple->property("active").toBool());
    // Not even when the pointer moves over the preview.
    QTest::mouseMove(&window, middle + QPoint(8, 0));
    EXPECT_FALSE(ripple->property("active").toBool());

    // Back on the list, a pointer that moves over the row tints it again.
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(settled(1));
    QTest::mouseMove(&window, middle - QPoint(20, 0));
    EXPECT_TRUE(processEventsUntil([&] { return ripple->property("active").toBool(); }));
}

} // namespace
