/*
 * Hands the base model the chip's `key` member as its key, and ties four other fields to role
 * numbers and role names.
 */
#include "ui/recent/RecentChipsModel.h"

RecentChipsModel::RecentChipsModel(QObject* parent)
    : KeyedListModel(&RecentChipRow::key,
                     {
                         field<&RecentChipRow::index>(IndexRole, "chipIndex"),
                         field<&RecentChipRow::label>(LabelRole, "label"),
                         field<&RecentChipRow::iconName>(IconNameRole, "iconName"),
                         field<&RecentChipRow::selected>(SelectedRole, "selected"),
                     },
                     parent) {}
