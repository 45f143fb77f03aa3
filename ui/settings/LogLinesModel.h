#pragma once

#include "core/netlog/NetworkLogNotifier.h"

#include <QAbstractListModel>

// The network log as the log page lists it, oldest first: each line's time prefix "[HH:mm:ss] " and its
// text. It follows the log row by row: lines that rolled off the front are removed and new lines
// appended, so that the list keeps its rows and its scroll position; any other change (the log
// cleared) replaces the rows.
class LogLinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TimeRole = Qt::UserRole + 1, TextRole };

    explicit LogLinesModel(QObject* parent = nullptr);

    void setEntries(NetworkLogEntries entries);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    NetworkLogEntries entries_ = std::make_shared<const std::vector<LogEntry>>();
};
