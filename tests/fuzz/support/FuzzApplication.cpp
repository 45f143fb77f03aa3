#include "fuzz/support/FuzzApplication.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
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
    qInstallMessageHandler(&dropWarnings);
    // Never deleted: the fuzzer's driver ends the process with exit(), and Qt's objects may be in use
    // by the last input until then.
    if (kind == FuzzApplicationKind::Gui)
        new QGuiApplication(argc, argv);
    else
        new QCoreApplication(argc, argv);
}

void processFuzzEvents() {
    QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher();
    bool busy = true;
    // Bounded: an input that keeps queueing work would otherwise hold the fuzzer here for good.
    for (int round = 0; round < 1000 && busy; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        busy = dispatcher->processEvents(QEventLoop::AllEvents);
    }
}

const char* fuzzScratchFolder() {
    static QTemporaryDir folder;
    static const QByteArray path = folder.path().toLocal8Bit();
    return path.constData();
}
