#pragma once

#include "ui/home/HomeTabRow.h"
#include "ui/kit/KeyedListModel.h"

// The home page's navigation entries (homeTabRows) as the navigation lists, the bottom bar and the tab
// pages show them.
class HomeTabsModel : public KeyedListModel<HomeTabRow> {
public:
    enum Role {
        NavigationIndexRole = Qt::UserRole + 1,
        LabelRole,
        IconNameRole,
        WarningRole,
        DividerBeforeRole,
        InBottomBarRole,
    };

    explicit HomeTabsModel(QObject* parent = nullptr);
};
