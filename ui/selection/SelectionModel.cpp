/*
 * Maps each field of a selection row to a role and the name QML reads it by, with the key as the
 * row's identity.
 */
#include "ui/selection/SelectionModel.h"

SelectionModel::SelectionModel(QObject* parent)
    : KeyedListModel(&SelectionRow::key,
                     {
                         field<&SelectionRow::key>(KeyRole, "itemKey"),
                         field<&SelectionRow::displayName>(DisplayNameRole, "displayName"),
                         field<&SelectionRow::albumName>(AlbumNameRole, "albumName"),
                         field<&SelectionRow::position>(PositionRole, "position"),
                     },
                     parent) {}
