/*
 * Holds one finished set of colours as a plain value that C++ fills through the fields and QML
 * reads through properties of the same names. The properties have no change signal, so a new
 * scheme reaches the views by replacing the whole value in whatever holds it. The colours are
 * derived in fromSeed; a default-constructed scheme has none.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The roles of a seeded colour scheme, in the shape the QML views bind to.
struct ColorScheme {
    // The macro gives the struct a meta-object without making it a QObject, so it can be copied;
    // it also ends in private access, which is why public stands again before the fields.
    Q_GADGET
    QML_VALUE_TYPE(colorScheme)
    Q_PROPERTY(bool dark MEMBER dark CONSTANT)
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
    Q_PROPERTY(QColor primaryContainer MEMBER primaryContainer CONSTANT)
    Q_PROPERTY(QColor onPrimaryContainer MEMBER onPrimaryContainer CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary CONSTANT)
    Q_PROPERTY(QColor secondaryContainer MEMBER secondaryContainer CONSTANT)
    Q_PROPERTY(QColor onSecondaryContainer MEMBER onSecondaryContainer CONSTANT)
    Q_PROPERTY(QColor tertiary MEMBER tertiary CONSTANT)
    Q_PROPERTY(QColor onTertiary MEMBER onTertiary CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)
    Q_PROPERTY(QColor onError MEMBER onError CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor onSurface MEMBER onSurface CONSTANT)
    Q_PROPERTY(QColor surfaceVariant MEMBER surfaceVariant CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant MEMBER onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor outline MEMBER outline CONSTANT)
    Q_PROPERTY(QColor inverseSurface MEMBER inverseSurface CONSTANT)
    Q_PROPERTY(QColor inverseOnSurface MEMBER inverseOnSurface CONSTANT)
    Q_PROPERTY(QColor outlineVariant MEMBER outlineVariant CONSTANT)
    Q_PROPERTY(QColor surfaceTint MEMBER surfaceTint CONSTANT)
    Q_PROPERTY(QColor surfaceContainer MEMBER surfaceContainer CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHigh MEMBER surfaceContainerHigh CONSTANT)
    Q_PROPERTY(QColor errorContainer MEMBER errorContainer CONSTANT)
    Q_PROPERTY(QColor onErrorContainer MEMBER onErrorContainer CONSTANT)

public:
    // A role added below needs a matching property line above, or QML can't see it, and a value in
    // fromSeed, or it stays an invalid colour.
    bool dark = false;
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiary;
    QColor onTertiary;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor surfaceVariant;
    QColor onSurfaceVariant;
    QColor outline;
    QColor inverseSurface;
    QColor inverseOnSurface;
    QColor outlineVariant;
    // fromSeed gives this the same colour as primary.
    QColor surfaceTint;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor errorContainer;
    QColor onErrorContainer;

    // Compares the flag and all the colours, so two schemes from the same seed and brightness are
    // equal.
    bool operator==(const ColorScheme&) const = default;

    // The light or dark scheme of a seed colour: primary is tone 40 of the seed's palette in light,
    // tone 80 in dark; the other roles follow the usual tonal mapping of seeded schemes.
    static ColorScheme fromSeed(QColor seed, bool dark);
};
