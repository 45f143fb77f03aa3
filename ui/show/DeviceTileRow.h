#pragma once

#include "core/platform/DeviceType.h"
#include "ui/show/ShowTargets.h"

#include <QString>

// One tile of the show tab's device list as the view draws it; every text is plain text from the
// device, its favourite or the catalog.
struct DeviceTileRow {
    // The key of this computer's tile; a device's tile is keyed by its address, as the registry keys it.
    static inline const QString thisComputerKey = QStringLiteral("this-device");

    QString key;
    // The shown name, with " *" while not paired; "This Device" for this computer.
    QString title;
    // The model, else the type's name.
    QString modelChip;
    // This computer's alias, another device's address.
    QString addressChip;
    QString iconName;
    bool paired = false;
    bool thisComputer = false;

    bool operator==(const DeviceTileRow&) const = default;

    static DeviceTileRow forTarget(const ShowTarget& target);
    static DeviceTileRow forThisComputer(const Device& thisComputer);
};
