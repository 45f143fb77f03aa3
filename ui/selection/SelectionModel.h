#pragma once

#include "ui/kit/KeyedListModel.h"
#include "ui/selection/SelectionRow.h"

// The part of the working selection that a view shows now, first photo first.
class SelectionModel : public KeyedListModel<SelectionRow> {
public:
    enum Role { KeyRole = Qt::UserRole + 1, DisplayNameRole, AlbumNameRole, PositionRole };

    explicit SelectionModel(QObject* parent = nullptr);
};
