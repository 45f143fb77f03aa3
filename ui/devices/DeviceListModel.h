#pragma once

#include "ui/devices/DeviceRow.h"
#include "ui/kit/KeyedListModel.h"

// The favourites of the devices tab and the candidates of the add-device dialog, row by row by key.
class DeviceListModel : public KeyedListModel<DeviceRow> {
public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        NameRole,
        IconNameRole,
    };

    explicit DeviceListModel(QObject* parent = nullptr);
};
