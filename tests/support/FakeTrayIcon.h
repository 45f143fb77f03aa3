/*
 * Logs the name of a tray call first and only then applies it to the public fields, so a test can
 * read both the order of calls and the icon's resulting state. Naming a call in `failOn` makes it
 * throw between those two steps.
 */
#pragma once

#include "core/tray/TrayIconHost.h"

#include <QStringList>
#include <stdexcept>

// A notification-area icon that records what was done to it; `failOn` names a call that throws.
class FakeTrayIcon : public TrayIconHost {
public:
    bool isSystemTrayAvailable() const override { return available; }
    void destroy() override {
        record(QStringLiteral("destroy"));
        exists = false;
        items.clear();
    }
    void setIcon(const QString& path) override {
        record(QStringLiteral("setIcon"));
        icon = path;
        exists = true;
    }
    void setContextMenu(const QList<MenuItem>& menu) override {
        record(QStringLiteral("setContextMenu"));
        items = menu;
    }
    void setTooltip(const QString& text) override {
        record(QStringLiteral("setTooltip"));
        tooltip = text;
    }
    void popUpContextMenu() override { record(QStringLiteral("popUpContextMenu")); }
    // Not logged, so it cannot be made to throw; tests fire the stored handlers through `events`.
    void setEvents(Events newEvents) override { events = std::move(newEvents); }

    bool available = true;
    bool exists = false;
    QString icon;
    QString tooltip;
    QList<MenuItem> items;
    Events events;
    QStringList calls;
    QString failOn;

private:
    void record(const QString& call) {
        // Appended before the check, so a failing call still appears in `calls` while the state
        // stays as it was.
        calls << call;
        if (call == failOn)
            throw std::runtime_error(("tray call failed: " + call).toStdString());
    }
};
