#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <utility>

// Warns that a new list was refused because two of its records share `key`.
void warnDuplicateListKey(const QString& key);

// A list a view shows, made of records that each have a stable key (a fingerprint, an album id, an item
// key). A new list is applied row by row: rows whose key left are removed, new keys inserted, kept keys
// moved into the new order and told of the roles whose value changed, so that a view keeps the delegates
// of the rows that stay (their hover, ripple, scroll position and transitions). A page makes its model
// by naming its record's key and roles:
//
//     struct DeviceRow { QString fingerprint; QString name; };
//     class DevicesModel : public KeyedListModel<DeviceRow> {
//     public:
//         enum Role { NameRole = Qt::UserRole + 1 };
//         DevicesModel() : KeyedListModel(&DeviceRow::fingerprint, {field<&DeviceRow::name>(NameRole,
//         "name")}) {}
//     };
template <class Record> class KeyedListModel : public QAbstractListModel {
public:
    struct Role {
        int id;
        QByteArray name;
        QVariant (*value)(const Record& record);
    };

    // The role that shows one field of the record as it is.
    template <auto Field> static Role field(int id, QByteArray name) {
        return {id, std::move(name), [](const Record& record) { return QVariant::fromValue(record.*Field); }};
    }

    KeyedListModel(QString Record::*key, QList<Role> roles, QObject* parent = nullptr)
        : QAbstractListModel(parent)
        , key_(key)
        , roles_(std::move(roles)) {}

    // Makes `records` the rows, in their order. A list in which two records share a key is refused as a
    // whole: the rows stay as they were and the answer is false.
    bool setRecords(QList<Record> records);
    const QList<Record>& records() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        for (const Role& known : roles_) {
            if (known.id == role)
                return known.value(rows_[index.row()]);
        }
        return {};
    }

    QHash<int, QByteArray> roleNames() const override {
        QHash<int, QByteArray> names;
        for (const Role& role : roles_)
            names.insert(role.id, role.name);
        return names;
    }

private:
    const QString& keyAt(qsizetype row) const { return rows_[row].*key_; }
    void removeRowsOutside(const QHash<QString, qsizetype>& kept);
    void placeRows(const QList<Record>& next, const QHash<QString, qsizetype>& positions);
    void updateRows(QList<Record> next);

    QString Record::*key_;
    QList<Role> roles_;
    QList<Record> rows_;
};

template <class Record> bool KeyedListModel<Record>::setRecords(QList<Record> records) {
    QHash<QString, qsizetype> positions;
    positions.reserve(records.size());
    for (qsizetype position = 0; position < records.size(); ++position) {
        const QString& key = records[position].*key_;
        if (positions.contains(key)) {
            warnDuplicateListKey(key);
            return false;
        }
        positions.insert(key, position);
    }
    removeRowsOutside(positions);
    placeRows(records, positions);
    updateRows(std::move(records));
    return true;
}

// From the end, one removal per run of neighbouring rows, so that the rows before keep their numbers.
template <class Record>
void KeyedListModel<Record>::removeRowsOutside(const QHash<QString, qsizetype>& kept) {
    for (qsizetype last = rows_.size() - 1; last >= 0; --last) {
        if (kept.contains(keyAt(last)))
            continue;
        qsizetype first = last;
        while (first > 0 && !kept.contains(keyAt(first - 1)))
            --first;
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(last));
        rows_.remove(first, last - first + 1);
        endRemoveRows();
        last = first;
    }
}

// Every row left has its key in the new list. Going down the new list, each place gets its record: it
// is there already, or it moves up from further down, or it is new and inserted (with the new ones that
// follow it). When the wanted row is right after the place, the row in its way moves down to where it
// belongs instead, so that moving one row to the end is one move, not one per row it passes.
template <class Record>
void KeyedListModel<Record>::placeRows(const QList<Record>& next,
                                       const QHash<QString, qsizetype>& positions) {
    QSet<QString> present;
    present.reserve(rows_.size());
    for (qsizetype row = 0; row < rows_.size(); ++row)
        present.insert(keyAt(row));
    for (qsizetype place = 0; place < next.size(); ++place) {
        const QString& wanted = next[place].*key_;
        if (place < rows_.size() && keyAt(place) == wanted)
            continue;
        if (!present.contains(wanted)) {
            qsizetype end = place + 1;
            while (end < next.size() && !present.contains(next[end].*key_))
                ++end;
            beginInsertRows({}, static_cast<int>(place), static_cast<int>(end - 1));
            for (qsizetype row = place; row < end; ++row)
                rows_.insert(row, next[row]);
            endInsertRows();
            place = end - 1;
            continue;
        }
        qsizetype from = place + 1;
        while (keyAt(from) != wanted)
            ++from;
        if (from == place + 1) {
            const qsizetype to = std::min(positions.value(keyAt(place)), rows_.size() - 1);
            beginMoveRows({}, static_cast<int>(place), static_cast<int>(place), {}, static_cast<int>(to + 1));
            rows_.move(place, to);
        } else {
            beginMoveRows({}, static_cast<int>(from), static_cast<int>(from), {}, static_cast<int>(place));
            rows_.move(from, place);
        }
        endMoveRows();
    }
}

// The rows are in the new order now; each takes its new record and tells the roles whose value differs.
template <class Record> void KeyedListModel<Record>::updateRows(QList<Record> next) {
    for (qsizetype row = 0; row < next.size(); ++row) {
        QList<int> changed;
        for (const Role& role : roles_) {
            if (role.value(rows_[row]) != role.value(next[row]))
                changed.append(role.id);
        }
        rows_[row] = std::move(next[row]);
        if (!changed.isEmpty()) {
            const QModelIndex at = index(static_cast<int>(row));
            emit dataChanged(at, at, changed);
        }
    }
}
