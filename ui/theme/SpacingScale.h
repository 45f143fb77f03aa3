#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The steps of the gaps and margins between the parts of a view, in logical pixels.
struct SpacingScale {
    Q_GADGET
    QML_VALUE_TYPE(spacingScale)
    Q_PROPERTY(int extraSmall MEMBER extraSmall CONSTANT)
    Q_PROPERTY(int small MEMBER small CONSTANT)
    Q_PROPERTY(int medium MEMBER medium CONSTANT)
    Q_PROPERTY(int large MEMBER large CONSTANT)
    Q_PROPERTY(int extraLarge MEMBER extraLarge CONSTANT)

public:
    int extraSmall = 4;
    int small = 8;
    int medium = 12;
    int large = 16;
    int extraLarge = 24;

    bool operator==(const SpacingScale&) const = default;
};
