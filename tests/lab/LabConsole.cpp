/*
 * Reads standard input whenever the event loop finds it readable, gathers the bytes in a buffer
 * and passes each complete line to the handler as words. Output goes the other way through a
 * static method that needs no console object.
 */
#include "lab/LabConsole.h"

#include <cstdio>
#include <unistd.h>

LabConsole::LabConsole(CommandHandler handler, QObject* parent)
    : QObject(parent)
    , handler_(std::move(handler))
    , notifier_(STDIN_FILENO, QSocketNotifier::Read) {
    connect(&notifier_, &QSocketNotifier::activated, this, &LabConsole::readInput);
}

void LabConsole::emitLine(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

void LabConsole::readInput() {
    char buffer[4096];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
        notifier_.setEnabled(false);
        emit inputClosed();
        return;
    }
    pending_.append(buffer, count);
    qsizetype end = 0;
    while ((end = pending_.indexOf('\n')) >= 0) {
        // Decoding waits for the whole line, so a UTF-8 character split between two reads stays
        // intact. Blank lines are dropped, so the handler gets at least one word.
        const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
        pending_.remove(0, end + 1);
        if (!line.isEmpty())
            handler_(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }
}
