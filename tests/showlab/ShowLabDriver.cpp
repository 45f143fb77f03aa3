/*
 * Turns lab commands into real mouse clicks on the window and prints what its item tree shows. The
 * two halves meet only in that window: handle() looks up an item and clicks its centre, while a
 * repeating timer runs report(), which compares four texts with the ones last printed. Lookups and
 * reports walk the tree through visitShown, so hidden items can neither be clicked nor reported.
 */
#include "showlab/ShowLabDriver.h"

#include "lab/LabConsole.h"
#include "showlab/ScriptedFileDialog.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <functional>

namespace {

// Every item under `item` in paint order, the hidden ones left out with what they hold.
void visitShown(QQuickItem* item, const std::function<void(QQuickItem*)>& visit) {
    // Returning before the children prunes the whole subtree, so a page that is hidden contributes
    // nothing to searches.
    if (!item->isVisible())
        return;
    visit(item);
    for (QQuickItem* child : item->childItems())
        visitShown(child, visit);
}

// An Image's status once its picture is there (Image.Ready).
constexpr int imageReady = 1;

} // namespace

ShowLabDriver::ShowLabDriver(QQuickView& window, ScriptedFileDialog& dialog, QObject* parent)
    : QObject(parent)
    , window_(window)
    , dialog_(dialog) {
    // What the screen shows is read a few times a second, as a watching user would notice it.
    connect(&watch_, &QTimer::timeout, this, &ShowLabDriver::report);
    // Changes that come and go between two ticks, 100 ms apart, are not reported.
    watch_.start(100);
}

// The list must hold at least one word, since first() needs an element. True means the command was
// known, even if its item was not found and click() printed "not-on-screen".
bool ShowLabDriver::handle(const QStringList& words) {
    const QString command = words.first();
    if (command == QLatin1String("pick")) {
        // Set before the click, because the dialog answers with this list as soon as the click
        // makes the program ask for files.
        dialog_.chosen = words.mid(1);
        QQuickItem* add = find(QStringLiteral("selectionAddTarget"));
        click(add ? add : find(QStringLiteral("selectionAddButton")));
        return true;
    }
    if (command == QLatin1String("tap")) {
        // The title arrives split into words, so "tap Living Room" is joined back to "Living Room"
        // before the exact comparison.
        const QString title = words.mid(1).join(QLatin1Char(' '));
        QQuickItem* tile = nullptr;
        visitShown(window_.contentItem(), [&](QQuickItem* item) {
            // The check on tile keeps the first match when several tiles share a title.
            if (!tile && item->objectName() == QLatin1String("deviceTile") &&
                item->property("title").toString() == title)
                tile = item;
        });
        click(tile);
        return true;
    }
    return false;
}

void ShowLabDriver::report() {
    const QString tiles = tilesOnScreen();
    // The remembered texts start empty, so nothing is printed for a part until it first shows
    // something; later, its disappearance prints the keyword with an empty value.
    if (tiles != tiles_) {
        tiles_ = tiles;
        LabConsole::emitLine(QStringLiteral("tiles ") + tiles);
    }
    const QQuickItem* title = find(QStringLiteral("selectionPanelTitle"));
    const QString selection = title ? title->property("text").toString() : QString();
    if (selection != selection_) {
        selection_ = selection;
        LabConsole::emitLine(QStringLiteral("selection ") + selection);
    }
    const QQuickItem* stack = find(QStringLiteral("pageStack"));
    // A missing stack and a stack without a current item both end as an empty page name.
    const auto* top = stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
    const QString page = top ? top->objectName() : QString();
    if (page != page_) {
        page_ = page;
        LabConsole::emitLine(QStringLiteral("page ") + page);
    }
    const QString photo = photoOnScreen();
    if (photo != photo_) {
        photo_ = photo;
        LabConsole::emitLine(QStringLiteral("photo ") + photo);
    }
}

QString ShowLabDriver::tilesOnScreen() const {
    QStringList tiles;
    visitShown(window_.contentItem(), [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String("deviceTile"))
            tiles.append(
                item->property("title").toString() + QLatin1Char('|') +
                (item->property("paired").toBool() ? QStringLiteral("paired") : QStringLiteral("unpaired")));
    });
    return tiles.join(QLatin1Char(';'));
}

QString ShowLabDriver::photoOnScreen() const {
    QQuickItem* photo = nullptr;
    visitShown(window_.contentItem(), [&](QQuickItem* item) {
        // A slide counts only with its picture loaded and its own opacity above zero, so one still
        // loading or fully faded out is passed over.
        if (!photo && item->objectName() == QLatin1String("slidePhoto") &&
            item->property("status").toInt() == imageReady && item->opacity() > 0)
            photo = item;
    });
    const QQuickItem* position = find(QStringLiteral("playerPosition"));
    if (!photo || !position)
        return {};
    // The implicit size follows the loaded picture, not the area the item fills on screen.
    return QStringLiteral("%1x%2 at %3")
        .arg(photo->implicitWidth())
        .arg(photo->implicitHeight())
        .arg(position->property("text").toString());
}

QQuickItem* ShowLabDriver::find(const QString& objectName) const {
    QQuickItem* found = nullptr;
    visitShown(window_.contentItem(), [&](QQuickItem* item) {
        if (!found && item->objectName() == objectName)
            found = item;
    });
    return found;
}

void ShowLabDriver::click(QQuickItem* item) {
    if (!item) {
        LabConsole::emitLine(QStringLiteral("not-on-screen"));
        return;
    }
    // Half the width and height is a point in the item's own coordinates, (50, 20) for a 100 by 40
    // item; mapToScene turns it into the window coordinates that mouseClick expects.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre.toPoint());
}
