#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <functional>

// The peer's side of the lab protocol: one command per line on standard input, one event per line on
// standard output ("<event> <words...>"), flushed at once so the test sees it immediately.
class LabConsole : public QObject {
    Q_OBJECT
public:
    using CommandHandler = std::function<void(const QStringList& words)>;

    explicit LabConsole(CommandHandler handler, QObject* parent = nullptr);

    static void emitLine(const QString& line);

signals:
    void inputClosed();

private:
    void readInput();

    CommandHandler handler_;
    QSocketNotifier notifier_;
    QByteArray pending_;
};
