#pragma once

#include "ui/kit/KeyedListModel.h"
#include "ui/recent/RecentChipRow.h"

// The recent tab's filter chips as the chip row shows them.
class RecentChipsModel : public KeyedListModel<RecentChipRow> {
public:
    enum Role {
        IndexRole = Qt::UserRole + 1,
        LabelRole,
        IconNameRole,
        SelectedRole,
    };

    explicit RecentChipsModel(QObject* parent = nullptr);
};
