/*
 * Checks the tray on a real QSystemTrayIcon, reached through the accessors of QtTrayIcon. Each
 * menu entry carries its key in the data of its QAction, and the helpers read it from there, so a
 * test can trigger an entry whatever its translated text is. The tests cover the program's own
 * tray setup, an image that cannot be loaded, and the way from a click to the callbacks.
 */
#include "host/QtTrayIcon.h"
#include "i18n/CurrentTexts.h"
#include "ui/tray/InitTray.h"

#include <QAction>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace Qt::StringLiterals;

// The defaulted comparison lets whole lists be compared, order included.
struct MenuEntry {
    QString text;
    QString key;
    bool operator==(const MenuEntry&) const = default;
};

QList<MenuEntry> entriesOf(const QMenu& menu) {
    QList<MenuEntry> entries;
    for (const QAction* action : menu.actions())
        entries.append({action->text(), action->data().toString()});
    return entries;
}

// Gives null when no entry has the key. The tests use the result directly, so the entry must have
// been set before.
QAction* actionWithKey(const QMenu& menu, const QString& key) {
    for (QAction* action : menu.actions()) {
        if (action->data().toString() == key)
            return action;
    }
    return nullptr;
}

// The program's own tray build on Qt's icon: one menu, attached to the icon, holding the entries by key.
TEST(QtTrayIcon, initTrayBuildsTheIconAndTheMenuOnQtsTray) {
    QtTrayIcon tray;
    initTray(&tray);
    // A second call must not double anything: the menu is still expected to hold exactly two
    // entries.
    initTray(&tray);

    EXPECT_EQ(tray.systemTrayIcon().contextMenu(), &tray.menu());
    EXPECT_EQ(entriesOf(tray.menu()), QList<MenuEntry>({{currentTexts().tray().showApp(), u"open"_s},
                                                        {currentTexts().tray().quit(), u"close"_s}}));
    EXPECT_FALSE(tray.systemTrayIcon().icon().isNull());
    EXPECT_EQ(tray.systemTrayIcon().toolTip(), u"Vistrela"_s);
    EXPECT_TRUE(tray.systemTrayIcon().isVisible());

    tray.destroy();
    EXPECT_FALSE(tray.systemTrayIcon().isVisible());
}

TEST(QtTrayIcon, anUnreadableImageFailsAndLeavesTheIconHidden) {
    QtTrayIcon tray;
    EXPECT_THROW(tray.setIcon(u":/vistrela/assets/img/missing.png"_s), std::runtime_error);
    EXPECT_FALSE(tray.systemTrayIcon().isVisible());
}

// Clicks reach App as the entry's key and as left and right clicks on the icon; other activations do not.
TEST(QtTrayIcon, passesClicksOnTheIconAndItsEntriesOn) {
    QtTrayIcon tray;
    // All callbacks write to one list, so the order between menu and icon events is checked as
    // well.
    QStringList events;
    tray.setEvents({.iconClicked = [&] { events << u"click"_s; },
                    .iconRightClicked = [&] { events << u"rightClick"_s; },
                    .menuItemClicked = [&](const QString& key) { events << u"entry "_s + key; }});
    tray.setContextMenu({{u"open"_s, u"Show"_s}, {u"close"_s, u"Quit"_s}});
    // The second menu replaces the first instead of adding to it: same keys, new texts, still two
    // entries.
    tray.setContextMenu({{u"open"_s, u"Anzeigen"_s}, {u"close"_s, u"Beenden"_s}});
    ASSERT_EQ(tray.menu().actions().size(), 2);

    actionWithKey(tray.menu(), u"close"_s)->trigger();
    actionWithKey(tray.menu(), u"open"_s)->trigger();
    // The signal is emitted by hand in place of real clicks. Trigger is a plain click and Context
    // a request for the menu; the double and middle clicks must leave no event.
    emit tray.systemTrayIcon().activated(QSystemTrayIcon::Trigger);
    emit tray.systemTrayIcon().activated(QSystemTrayIcon::Context);
    emit tray.systemTrayIcon().activated(QSystemTrayIcon::DoubleClick);
    emit tray.systemTrayIcon().activated(QSystemTrayIcon::MiddleClick);

    EXPECT_EQ(events, QStringList({u"entry close"_s, u"entry open"_s, u"click"_s, u"rightClick"_s}));

    // With the callbacks taken away, clicks must neither crash nor add to the four events recorded
    // so far.
    tray.setEvents({});
    emit tray.systemTrayIcon().activated(QSystemTrayIcon::Trigger);
    actionWithKey(tray.menu(), u"open"_s)->trigger();
    EXPECT_EQ(events.size(), 4);
}

} // namespace
