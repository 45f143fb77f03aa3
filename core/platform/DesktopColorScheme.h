#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>

// Whether the desktop prefers dark colours, from the desktop portal's "color-scheme" setting, kept up to
// date by its change signal. Without a portal (or before it answered) the desktop counts as light.
class DesktopColorScheme : public QObject {
    Q_OBJECT
public:
    explicit DesktopColorScheme(QDBusConnection bus, QObject* parent = nullptr);

    bool prefersDark() const { return prefersDark_; }

    // The portal's value: 1 prefers dark, 0 (no preference) and 2 prefer light.
    static bool prefersDarkFromPortalValue(const QVariant& value);

signals:
    void changed();

private slots:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void setPrefersDark(bool dark);

    bool prefersDark_ = false;
};
