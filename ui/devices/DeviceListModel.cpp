/*
 * Hands the base model the member that identifies a row and the role names under which delegates
 * read its fields.
 */
#include "ui/devices/DeviceListModel.h"

DeviceListModel::DeviceListModel(QObject* parent)
    : KeyedListModel(&DeviceRow::key,
                     {
                         field<&DeviceRow::key>(KeyRole, "key"),
                         field<&DeviceRow::name>(NameRole, "name"),
                         field<&DeviceRow::iconName>(IconNameRole, "iconName"),
                     },
                     parent) {}
