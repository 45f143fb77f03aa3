#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

// One headless peer process in a lab host: commands go to its standard input, its report lines are
// kept in order of arrival.
class LabPeer {
public:
    using Match = std::function<bool(const QString& line)>;

    // How long a wait for a report may take before the test gives up on it (a hang guard, never an
    // assertion on speed).
    static constexpr std::chrono::milliseconds patience{45'000};

    LabPeer(const QStringList& command, const QString& home);
    ~LabPeer();

    void send(const QString& command);
    // The first line from `from` on that matches, waiting for more as they arrive; none when the peer
    // ended or the patience ran out first.
    std::optional<QString> waitFor(const Match& match, qsizetype from = 0);
    std::optional<QString> waitForPrefix(const QString& prefix, qsizetype from = 0);
    // Kills the process without letting it say goodbye.
    void kill();
    // Closes its input and waits for it to end.
    void finish();

    const QStringList& lines() const { return lines_; }
    // Everything it printed, for failure messages.
    QString transcript() const { return lines_.join(QLatin1Char('\n')); }

private:
    void readLines();

    QProcess process_;
    QByteArray pending_;
    QStringList lines_;
};

// Whether a report line says the registry holds a device at `ip`.
bool devicesLineHolds(const QString& line, const QString& ip);
