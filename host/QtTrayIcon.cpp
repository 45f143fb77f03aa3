/*
 * Puts one QSystemTrayIcon and one QMenu behind TrayIconHost and passes their signals on to the
 * callbacks in events_. The constructor makes the connections once, so later calls change just the
 * picture, entries or tooltip. The icon stays hidden until setIcon() has read an image, and a
 * further setIcon() after destroy() shows it again.
 */
#include "host/QtTrayIcon.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <stdexcept>

QtTrayIcon::QtTrayIcon(QObject* parent)
    : QObject(parent) {
    icon_.setContextMenu(&menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this, &QtTrayIcon::onActivated);
    connect(&menu_, &QMenu::triggered, this, &QtTrayIcon::onMenuTriggered);
}

bool QtTrayIcon::isSystemTrayAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayIcon::destroy() {
    icon_.hide();
}

void QtTrayIcon::setIcon(const QString& path) {
    const QPixmap image(path);
    // Checked before the icon is touched, so a failed read leaves the previous picture in place.
    if (image.isNull())
        throw std::runtime_error("cannot read the tray icon image " + path.toStdString());
    icon_.setIcon(QIcon(image));
    icon_.show();
}

void QtTrayIcon::setContextMenu(const QList<MenuItem>& items) {
    // Deletes the old actions, which the menu owns; pointers to them must not be kept across a
    // rebuild.
    menu_.clear();
    for (const MenuItem& item : items) {
        QAction* action = menu_.addAction(item.label);
        action->setData(item.key);
    }
}

void QtTrayIcon::setTooltip(const QString& tooltip) {
    icon_.setToolTip(tooltip);
}

// Other reasons, such as a double or middle click, are ignored.
void QtTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason) {
    // Copies: a receiver may replace the events while it runs.
    if (reason == QSystemTrayIcon::Trigger) {
        if (const auto clicked = events_.iconClicked)
            clicked();
    } else if (reason == QSystemTrayIcon::Context) {
        if (const auto rightClicked = events_.iconRightClicked)
            rightClicked();
    }
}

void QtTrayIcon::onMenuTriggered(QAction* action) {
    if (const auto clicked = events_.menuItemClicked)
        clicked(action->data().toString());
}
