#pragma once

#include <QList>
#include <QString>
#include <functional>

// The notification-area icon as the host provides it. App builds its menu and reacts to its events.
class TrayIconHost {
public:
    struct MenuItem {
        // The entry's name ("open", "close"); a clicked entry comes back by it.
        QString key;
        QString label;
        bool operator==(const MenuItem&) const = default;
    };

    struct Events {
        std::function<void()> iconClicked;
        std::function<void()> iconRightClicked;
        std::function<void(const QString& key)> menuItemClicked;
    };

    virtual ~TrayIconHost() = default;

    // Whether the desktop shows notification-area icons at all.
    virtual bool isSystemTrayAvailable() const = 0;
    // Removes the icon; nothing when there is none.
    virtual void destroy() = 0;
    // Each throws when the icon cannot be made.
    virtual void setIcon(const QString& path) = 0;
    virtual void setContextMenu(const QList<MenuItem>& items) = 0;
    virtual void setTooltip(const QString& tooltip) = 0;
    virtual void popUpContextMenu() = 0;
    // Replaces the receiver of the icon's events; empty members are not called.
    virtual void setEvents(Events events) = 0;
};
