#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

// The accesses that bookmark resolves started and App has not stopped yet, counted per path. An entry
// exists exactly while its count is at least 1. On Linux the resolved location is the path itself, so
// the path is all an entry needs. Nothing is stopped at exit: the accesses end with the process.
class FileAccessRegistry {
public:
    void started(const QString& path);
    // False when nothing was open for the path; then nothing changes.
    bool stop(const QString& path);

    qint64 count(const QString& path) const { return counts_.value(path, 0); }
    qsizetype size() const { return counts_.size(); }

private:
    QHash<QString, qint64> counts_;
};
