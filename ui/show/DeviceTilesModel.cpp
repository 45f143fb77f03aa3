/*
 * Ties the fields of a tile row to model roles and to the names under which QML delegates read
 * them. The base gets the key as the row's identity. Renaming a string here means renaming it in
 * the delegates too.
 */
#include "ui/show/DeviceTilesModel.h"

DeviceTilesModel::DeviceTilesModel(QObject* parent)
    : KeyedListModel(&DeviceTileRow::key,
                     {
                         field<&DeviceTileRow::key>(KeyRole, "tileKey"),
                         field<&DeviceTileRow::title>(TitleRole, "title"),
                         field<&DeviceTileRow::modelChip>(ModelChipRole, "modelChip"),
                         field<&DeviceTileRow::addressChip>(AddressChipRole, "addressChip"),
                         field<&DeviceTileRow::iconName>(IconNameRole, "iconName"),
                         field<&DeviceTileRow::paired>(PairedRole, "paired"),
                         field<&DeviceTileRow::thisComputer>(ThisComputerRole, "thisComputer"),
                     },
                     parent) {}
