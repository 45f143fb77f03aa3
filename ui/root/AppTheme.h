#pragma once

#include "core/platform/DesktopColorScheme.h"
#include "core/platform/SystemColors.h"
#include "core/settings/SettingsNotifier.h"
#include "ui/theme/ColorScheme.h"

#include <QObject>
#include <QPointer>
#include <optional>

// The colours the root view paints with: the light and dark schemes of the seed colour, and which of
// them is in force. It follows the theme mode and accent colour settings and the desktop's light or dark
// preference.
class AppTheme : public QObject {
    Q_OBJECT
    Q_PROPERTY(ColorScheme scheme READ scheme NOTIFY changed)
    Q_PROPERTY(ColorScheme lightScheme READ lightScheme NOTIFY changed)
    Q_PROPERTY(ColorScheme darkScheme READ darkScheme NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(int animationMilliseconds READ animationMilliseconds CONSTANT)
public:
    AppTheme(SettingsNotifier& settings, std::optional<SystemColors> systemColors,
             DesktopColorScheme& desktop, QObject* parent = nullptr);

    ColorScheme scheme() const { return dark_ ? darkScheme_ : lightScheme_; }
    ColorScheme lightScheme() const { return lightScheme_; }
    ColorScheme darkScheme() const { return darkScheme_; }
    bool dark() const { return dark_; }
    QString title() const { return QStringLiteral("Vistrela"); }
    // Theme changes cross-fade over this long.
    int animationMilliseconds() const { return 200; }

signals:
    void changed();

private:
    void update();

    QPointer<SettingsNotifier> settings_;
    std::optional<SystemColors> systemColors_;
    QPointer<DesktopColorScheme> desktop_;
    std::optional<QColor> seed_;
    ColorScheme lightScheme_;
    ColorScheme darkScheme_;
    bool dark_ = false;
};
