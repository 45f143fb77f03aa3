#pragma once

#include "core/platform/DesktopColorScheme.h"
#include "core/platform/SystemColors.h"
#include "core/settings/SettingsNotifier.h"
#include "ui/theme/ColorScheme.h"
#include "ui/theme/ComponentSizes.h"
#include "ui/theme/SpacingScale.h"
#include "ui/theme/TypeScale.h"

#include <QObject>
#include <QPointer>
#include <optional>

// The look the views share: the colours of the light and dark schemes of the seed colour, which of them
// is in force and the colours derived from it, the type scale, the spacing and the shared sizes. The
// colours follow the theme mode and accent colour settings and the desktop's light or dark preference.
class AppTheme : public QObject {
    Q_OBJECT
    Q_PROPERTY(ColorScheme scheme READ scheme NOTIFY changed)
    Q_PROPERTY(ColorScheme lightScheme READ lightScheme NOTIFY changed)
    Q_PROPERTY(ColorScheme darkScheme READ darkScheme NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor accentFillColor READ accentFillColor NOTIFY changed)
    Q_PROPERTY(QColor onAccentFillColor READ onAccentFillColor NOTIFY changed)
    Q_PROPERTY(QColor primaryContainerColor READ primaryContainerColor NOTIFY changed)
    Q_PROPERTY(QColor onPrimaryContainerColor READ onPrimaryContainerColor NOTIFY changed)
    Q_PROPERTY(QColor onPrimaryColor READ onPrimaryColor NOTIFY changed)
    Q_PROPERTY(QColor onSurfaceVariantColor READ onSurfaceVariantColor NOTIFY changed)
    Q_PROPERTY(QColor outlineVariantColor READ outlineVariantColor NOTIFY changed)
    Q_PROPERTY(QColor surfaceTintColor READ surfaceTintColor NOTIFY changed)
    Q_PROPERTY(QColor cardSurfaceColor READ cardSurfaceColor NOTIFY changed)
    Q_PROPERTY(QColor translucentSurfaceColor READ translucentSurfaceColor NOTIFY changed)
    Q_PROPERTY(TypeScale typeScale READ typeScale CONSTANT)
    Q_PROPERTY(SpacingScale spacing READ spacing CONSTANT)
    Q_PROPERTY(ComponentSizes sizes READ sizes CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(int animationMilliseconds READ animationMilliseconds CONSTANT)
public:
    AppTheme(SettingsNotifier& settings, std::optional<SystemColors> systemColors,
             DesktopColorScheme& desktop, QObject* parent = nullptr);

    ColorScheme scheme() const { return dark_ ? darkScheme_ : lightScheme_; }
    ColorScheme lightScheme() const { return lightScheme_; }
    ColorScheme darkScheme() const { return darkScheme_; }
    bool dark() const { return dark_; }
    // The scheme in force's colours that several views pick by the same rule (see SchemeColors).
    QColor accentFillColor() const;
    QColor onAccentFillColor() const;
    QColor primaryContainerColor() const;
    QColor onPrimaryContainerColor() const;
    QColor onPrimaryColor() const;
    QColor onSurfaceVariantColor() const;
    QColor outlineVariantColor() const;
    QColor surfaceTintColor() const;
    QColor cardSurfaceColor() const;
    QColor translucentSurfaceColor() const;
    TypeScale typeScale() const { return {}; }
    SpacingScale spacing() const { return {}; }
    ComponentSizes sizes() const { return {}; }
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
