/*
 * Filters the window's events and starts a guarded quit on Ctrl+Q, letting other events through.
 */
#include "app/QuitShortcut.h"

#include "app/AppExit.h"
#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"

#include <QKeyEvent>
#include <QWindow>

QuitShortcut::QuitShortcut(QWindow& window, std::shared_ptr<AppExit> exit)
    : QObject(&window)
    , exit_(std::move(exit)) {
    window.installEventFilter(this);
}

bool QuitShortcut::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    // The comparison is exact: Ctrl+Shift+Q carries another modifier and passes on to the window.
    if (key->keyCombination() != QKeyCombination(Qt::ControlModifier, Qt::Key_Q))
        return QObject::eventFilter(watched, event);
    // Holding the keys down asks once.
    if (!key->isAutoRepeat())
        runGuarded(exit_->exitApp(false), Logger(QStringLiteral("WindowWatcher")),
                   QStringLiteral("Failed to quit"));
    // The press is consumed, repeats included, so the window never sees it.
    return true;
}
