#pragma once

#include "ui/kit/KeyedListModel.h"

#include <QString>

// One chip of the recent tab's filter row: "All" (or "Albums" while there is no device), or a device.
struct RecentChipRow {
    // "all", a device's fingerprint, or "this-device".
    QString key;
    // What picking it hands to the page: the entry's index, -1 for all albums.
    int index = -1;
    QString label;
    // The device type's icon; empty for "All".
    QString iconName;
    bool selected = false;

    bool operator==(const RecentChipRow&) const = default;
};

// The recent tab's filter chips as the chip row shows them.
class RecentChipsModel : public KeyedListModel<RecentChipRow> {
public:
    enum Role {
        IndexRole = Qt::UserRole + 1,
        LabelRole,
        IconNameRole,
        SelectedRole,
    };

    explicit RecentChipsModel(QObject* parent = nullptr)
        : KeyedListModel(&RecentChipRow::key,
                         {
                             field<&RecentChipRow::index>(IndexRole, "chipIndex"),
                             field<&RecentChipRow::label>(LabelRole, "label"),
                             field<&RecentChipRow::iconName>(IconNameRole, "iconName"),
                             field<&RecentChipRow::selected>(SelectedRole, "selected"),
                         },
                         parent) {}
};
