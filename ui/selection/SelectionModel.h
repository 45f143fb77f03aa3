#pragma once

#include "ui/kit/KeyedListModel.h"

#include <QString>

// One photo of the working selection as its views show it.
struct SelectionRow {
    // The item's key: the thumbnail's and the row's identity.
    QString key;
    QString displayName;
    // The photo-library album it came from; empty when none.
    QString albumName;
    // Its place in the selection.
    int position = 0;

    bool operator==(const SelectionRow&) const = default;
};

// The part of the working selection that a view shows now, first photo first.
class SelectionModel : public KeyedListModel<SelectionRow> {
public:
    enum Role { KeyRole = Qt::UserRole + 1, DisplayNameRole, AlbumNameRole, PositionRole };

    explicit SelectionModel(QObject* parent = nullptr)
        : KeyedListModel(&SelectionRow::key,
                         {
                             field<&SelectionRow::key>(KeyRole, "itemKey"),
                             field<&SelectionRow::displayName>(DisplayNameRole, "displayName"),
                             field<&SelectionRow::albumName>(AlbumNameRole, "albumName"),
                             field<&SelectionRow::position>(PositionRole, "position"),
                         },
                         parent) {}
};
