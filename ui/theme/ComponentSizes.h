#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The sizes that the theme's controls share, in logical pixels.
struct ComponentSizes {
    Q_GADGET
    QML_VALUE_TYPE(componentSizes)
    Q_PROPERTY(int touchTarget MEMBER touchTarget CONSTANT)
    Q_PROPERTY(int appBarHeight MEMBER appBarHeight CONSTANT)
    Q_PROPERTY(int icon MEMBER icon CONSTANT)

public:
    // The least width and height of anything one taps.
    int touchTarget = 48;
    int appBarHeight = 56;
    int icon = 24;

    bool operator==(const ComponentSizes&) const = default;
};
