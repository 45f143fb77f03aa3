#pragma once

#include "ui/kit/KeyedListModel.h"
#include "ui/show/DeviceTileRow.h"

// The tiles of one part of the show tab's device list.
class DeviceTilesModel : public KeyedListModel<DeviceTileRow> {
public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        TitleRole,
        ModelChipRole,
        AddressChipRole,
        IconNameRole,
        PairedRole,
        ThisComputerRole,
    };

    explicit DeviceTilesModel(QObject* parent = nullptr);
};
