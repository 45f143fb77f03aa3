/*
 * Names the row's key member and ties the other fields to the roles and names under which views
 * read them. A new field of HomeTabRow needs a role and an entry here to reach the views.
 */
#include "ui/home/HomeTabsModel.h"

HomeTabsModel::HomeTabsModel(QObject* parent)
    : KeyedListModel(&HomeTabRow::key,
                     {
                         field<&HomeTabRow::navigationIndex>(NavigationIndexRole, "navigationIndex"),
                         field<&HomeTabRow::label>(LabelRole, "label"),
                         field<&HomeTabRow::iconName>(IconNameRole, "iconName"),
                         field<&HomeTabRow::warning>(WarningRole, "warning"),
                         field<&HomeTabRow::dividerBefore>(DividerBeforeRole, "dividerBefore"),
                         field<&HomeTabRow::inBottomBar>(InBottomBarRole, "inBottomBar"),
                     },
                     parent) {}
