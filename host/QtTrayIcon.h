#pragma once

#include "core/tray/TrayIconHost.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

// The notification-area icon on Qt's system tray: one icon and one menu for the whole run, so that a
// rebuild replaces the entries in place and never leaves a second icon. Entries are known by their key,
// kept in each action's data.
class QtTrayIcon : public QObject, public TrayIconHost {
    Q_OBJECT
public:
    explicit QtTrayIcon(QObject* parent = nullptr);

    bool isSystemTrayAvailable() const override;
    void destroy() override;
    // Throws when the image cannot be read; shows the icon.
    void setIcon(const QString& path) override;
    void setContextMenu(const QList<MenuItem>& items) override;
    void setTooltip(const QString& tooltip) override;
    // Nothing: the menu is set as the icon's context menu, and Qt (or the panel, for a status notifier
    // item) opens it on the right click itself; opening it here too would show it twice.
    void popUpContextMenu() override {}
    void setEvents(Events events) override { events_ = std::move(events); }

    // The Qt objects, for inspection.
    const QSystemTrayIcon& systemTrayIcon() const { return icon_; }
    QSystemTrayIcon& systemTrayIcon() { return icon_; }
    const QMenu& menu() const { return menu_; }

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void onMenuTriggered(QAction* action);

    // The icon refers to the menu, so the menu is made first and goes last.
    QMenu menu_;
    QSystemTrayIcon icon_;
    Events events_;
};
