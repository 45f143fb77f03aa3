#pragma once

#include "ui/kit/KeyedListModel.h"
#include "ui/show/DeviceTypeFilter.h"

// The entries of the device-type filter menu.
class DeviceTypeFilterModel : public KeyedListModel<DeviceTypeFilterRow> {
public:
    enum Role { TypeIndexRole = Qt::UserRole + 1, LabelRole, ShownRole, DividerBeforeRole };

    explicit DeviceTypeFilterModel(QObject* parent = nullptr);
};
