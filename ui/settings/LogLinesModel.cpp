/*
 * Turns each new snapshot of the log into row changes a list view can follow. setEntries compares
 * the snapshot it holds with the new one, measures the overlap through droppedFront, and announces
 * a removal at the front, an insertion at the end, or a full reset. Row count and data read only
 * the snapshot held at that moment.
 */
#include "ui/settings/LogLinesModel.h"

#include "ui/settings/LogReport.h"

#include <algorithm>

namespace {

// How many lines left the front of `before` when `after` is what stayed followed by new lines; none
// when `after` does not continue `before` that way.
std::optional<std::size_t> droppedFront(const std::vector<LogEntry>& before,
                                        const std::vector<LogEntry>& after) {
    // The smallest drop that fits wins, so [a, a] followed by [a, a, a] gives 0. With nothing kept
    // the comparison holds trivially, so snapshots without overlap give before.size().
    for (std::size_t dropped = 0; dropped <= before.size(); ++dropped) {
        const std::size_t kept = before.size() - dropped;
        if (kept <= after.size() &&
            std::equal(before.begin() + static_cast<std::ptrdiff_t>(dropped), before.end(), after.begin()))
            return dropped;
    }
    return std::nullopt;
}

} // namespace

LogLinesModel::LogLinesModel(QObject* parent)
    : QAbstractListModel(parent) {}

void LogLinesModel::setEntries(NetworkLogEntries entries) {
    if (!entries || entries == entries_)
        return;
    const std::vector<LogEntry>& before = *entries_;
    const std::vector<LogEntry>& after = *entries;
    const std::optional<std::size_t> dropped =
        before.empty() ? std::optional<std::size_t>(0) : droppedFront(before, after);
    // No overlap, as after a clear, resets the rows; a list that was empty goes on to a plain
    // insertion.
    if (!dropped || (*dropped == before.size() && !before.empty())) {
        beginResetModel();
        entries_ = std::move(entries);
        endResetModel();
        return;
    }
    // Counted before entries_ is replaced, since `before` refers to the vector it holds. [a, b, c]
    // followed by [b, c, d, e] drops 1 and keeps 2: row 0 goes, then rows 2 to 3 come.
    const std::size_t kept = before.size() - *dropped;
    if (*dropped > 0) {
        beginRemoveRows({}, 0, int(*dropped) - 1);
        // The shortened list goes in between the two calls, so rowCount matches the announced
        // removal before an insertion begins.
        entries_ = std::make_shared<const std::vector<LogEntry>>(before.begin() + std::ptrdiff_t(*dropped),
                                                                 before.end());
        endRemoveRows();
    }
    if (after.size() > kept) {
        beginInsertRows({}, int(kept), int(after.size()) - 1);
        entries_ = std::move(entries);
        endInsertRows();
    } else {
        entries_ = std::move(entries);
    }
}

int LogLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(entries_->size());
}

QVariant LogLinesModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LogEntry& entry = (*entries_)[std::size_t(index.row())];
    switch (role) {
    case TimeRole:
        return QStringLiteral("[") + logTimeText(entry.timestamp) + QStringLiteral("] ");
    case TextRole:
        return entry.log;
    default:
        return {};
    }
}

QHash<int, QByteArray> LogLinesModel::roleNames() const {
    return {{TimeRole, "time"}, {TextRole, "text"}};
}
