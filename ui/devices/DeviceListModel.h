#pragma once

#include "ui/kit/KeyedListModel.h"

#include <QString>

// One device as the devices tab's list and the add-device dialog show it.
struct DeviceRow {
    // What the row stands for: the favourite's id, or the nearby device's address.
    QString key;
    // Shown as plain text: a peer chose it.
    QString name;
    // A name of the icon table: the device's type.
    QString iconName;

    bool operator==(const DeviceRow&) const = default;
};

// The favourites of the devices tab and the candidates of the add-device dialog, row by row by key.
class DeviceListModel : public KeyedListModel<DeviceRow> {
public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        NameRole,
        IconNameRole,
    };

    explicit DeviceListModel(QObject* parent = nullptr)
        : KeyedListModel(&DeviceRow::key,
                         {
                             field<&DeviceRow::key>(KeyRole, "key"),
                             field<&DeviceRow::name>(NameRole, "name"),
                             field<&DeviceRow::iconName>(IconNameRole, "iconName"),
                         },
                         parent) {}
};
