#pragma once

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

// Milliseconds the threads of this process that are alive now have spent runnable but waiting for a
// core, from their /proc/self/task/<tid>/schedstat: on a loaded machine, the part of a wall time that
// went to other processes. Threads that ended took their count with them.
inline double runQueueWaitMs() {
    double waited = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        waited += stat.readAll().split(' ').value(1).toDouble() / 1e6;
    }
    return waited;
}
