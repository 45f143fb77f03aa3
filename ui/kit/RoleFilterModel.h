#pragma once

#include <QSortFilterProxyModel>
#include <QVariant>

// The rows of a source model whose `role` holds `value`, in the source's order; a row joins or leaves
// when that role changes.
class RoleFilterModel : public QSortFilterProxyModel {
public:
    RoleFilterModel(QAbstractItemModel* source, int role, QVariant value, QObject* parent = nullptr);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QVariant value_;
};
