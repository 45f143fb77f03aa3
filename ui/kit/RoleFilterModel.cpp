/*
 * Keeps a source row when its first column's data in the filter role equals the stored QVariant.
 */
#include "ui/kit/RoleFilterModel.h"

RoleFilterModel::RoleFilterModel(QAbstractItemModel* source, int role, QVariant value, QObject* parent)
    : QSortFilterProxyModel(parent)
    , value_(std::move(value)) {
    // Value and role are set before the source, so the first filtering finds both.
    setFilterRole(role);
    setSourceModel(source);
}

bool RoleFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    return sourceModel()->data(sourceModel()->index(sourceRow, 0, sourceParent), filterRole()) == value_;
}
