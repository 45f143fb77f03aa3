#include "fuzz/support/FuzzApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace {

void dropWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::abort();
}

} // namespace

void startFuzzApplication(FuzzApplicationKind kind) {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own event dispatcher: GLib's writes to its wake-up descriptor for every posted event, which
    // would be most of the work of a small input.
    qputenv("QT_NO_GLIB", "1");
    qInstallMessageHandler(&dropWarnings);
    // Never deleted: the fuzzer's driver ends the process with exit(), and Qt's objects may be in use
    // by the last input until then.
    if (kind == FuzzApplicationKind::Gui)
        new QGuiApplication(argc, argv);
    else
        new QCoreApplication(argc, argv);
}

void processFuzzEvents() {
    // Only posted events: nothing of a fuzz target waits on a socket or a real timer, and a poll of the
    // system's event sources each time would cost more than the input's own work. One pass delivers what
    // is posted while it runs as well; the deletions it posts need a pass of their own.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

const char* fuzzScratchFolder() {
    // In memory where the system has such a folder: a file is written and read for every input.
    static const QString parent =
        QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    static QTemporaryDir folder(parent + QStringLiteral("/vistrela-fuzz-XXXXXX"));
    static const QByteArray path = folder.path().toLocal8Bit();
    return path.constData();
}
