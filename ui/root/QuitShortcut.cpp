/*
 * Filters the window's events for Ctrl+Q and runs the exit callback, telling it that the window is
 * not hidden yet.
 */
#include "ui/root/QuitShortcut.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"

#include <QKeyEvent>
#include <QWindow>

QuitShortcut::QuitShortcut(QWindow& window, ExitApp exitApp)
    : QObject(&window)
    , exitApp_(std::move(exitApp)) {
    window.installEventFilter(this);
}

bool QuitShortcut::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    // The match is exact: Ctrl+Shift+Q is another combination and passes through.
    if (key->keyCombination() != QKeyCombination(Qt::ControlModifier, Qt::Key_Q))
        return QObject::eventFilter(watched, event);
    // Holding the keys down asks once.
    if (!key->isAutoRepeat())
        runGuarded(exitApp_(false), Logger(QStringLiteral("WindowWatcher")),
                   QStringLiteral("Failed to quit"));
    // Auto-repeats end here too, so the window does not see them either.
    return true;
}
