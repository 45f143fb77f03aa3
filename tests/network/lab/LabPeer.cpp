/*
 * Runs a peer through bash, cuts its output into lines and lets a test wait for one of them. Bytes
 * gather in pending_ until readLines() can move a complete line to lines_. Waiting runs an event
 * loop, so other Qt objects in the test's thread keep working meanwhile. To skip older reports, a
 * caller can note lines().size() before send() and pass it as `from`.
 */
#include "network/lab/LabPeer.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcessEnvironment>
#include <QTimer>

LabPeer::LabPeer(const QStringList& command, const QString& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    // The peer's own session bus would be the test's; it needs none.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    process_.setProcessEnvironment(environment);
    // Error output therefore lands in lines_ too, and in the transcript.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&process_, &QProcess::readyRead, [this] { readLines(); });
    process_.start(QStringLiteral("bash"), command);
}

LabPeer::~LabPeer() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void LabPeer::send(const QString& command) {
    process_.write(command.toUtf8() + '\n');
}

void LabPeer::readLines() {
    pending_.append(process_.readAll());
    qsizetype end = 0;
    // An unfinished line stays for the next read: "one\ntw" gives "one" and keeps "tw". Decoding
    // whole lines only also keeps a UTF-8 character split between two reads intact.
    while ((end = pending_.indexOf('\n')) >= 0) {
        lines_.append(QString::fromUtf8(pending_.left(end)));
        pending_.remove(0, end + 1);
    }
}

std::optional<QString> LabPeer::waitFor(const Match& match, qsizetype from) {
    const QDeadlineTimer deadline(patience);
    // An index stays valid while readLines() appends to the list, and lines already checked are
    // not checked again.
    qsizetype next = from;
    while (true) {
        for (; next < lines_.size(); ++next) {
            if (match(lines_[next]))
                return lines_[next];
        }
        // Comes after the scan, so the last lines of a peer that has already ended are still
        // matched.
        if (process_.state() == QProcess::NotRunning || deadline.hasExpired())
            return std::nullopt;
        QEventLoop loop;
        QTimer slice;
        slice.setSingleShot(true);
        QObject::connect(&slice, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&process_, &QProcess::readyRead, &loop, &QEventLoop::quit);
        QObject::connect(&process_, &QProcess::finished, &loop, &QEventLoop::quit);
        // Sleeps at most 200 ms before looking again, or less near the deadline: with 50 ms left,
        // the slice is 50 ms.
        slice.start(std::min<qint64>(200, std::max<qint64>(1, deadline.remainingTime())));
        loop.exec();
        readLines();
    }
}

std::optional<QString> LabPeer::waitForPrefix(const QString& prefix, qsizetype from) {
    return waitFor([&prefix](const QString& line) { return line.startsWith(prefix); }, from);
}

void LabPeer::kill() {
    // The peer runs under `ip netns exec`, which execs it: this is the peer itself.
    process_.kill();
    process_.waitForFinished(5000);
}

void LabPeer::finish() {
    // The peer sees the end of its input; one that has not ended within ten seconds is killed.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10'000))
        process_.kill();
    readLines();
}

bool devicesLineHolds(const QString& line, const QString& ip) {
    if (!line.startsWith(QLatin1String("devices ")))
        return false;
    for (const QString& entry : line.mid(8).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (entry.startsWith(ip + QLatin1Char('/')))
            return true;
    }
    return false;
}
