/*
 * Checks WindowOnTopCheck on real windows, each brought to the front by a helper that runs the
 * event loop until the window system reports it active, since activation is only a request.
 */
#include "host/WindowOnTopCheck.h"
#include "support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWindow>

namespace {

void activate(QWindow& window) {
    window.show();
    window.requestActivate();
    ASSERT_TRUE(processEventsUntil([&] { return window.isActive(); }));
}

TEST(WindowOnTopCheck, onlyAVisibleUnminimisedActiveWindowIsOnTop) {
    QWindow window;
    EXPECT_FALSE(WindowOnTopCheck::isOnTop(window));
    activate(window);
    EXPECT_TRUE(WindowOnTopCheck::isOnTop(window));

    window.setWindowStates(Qt::WindowMinimized);
    EXPECT_FALSE(WindowOnTopCheck::isOnTop(window));
    window.setWindowStates(Qt::WindowNoState);
    // Active again before hiding, so that the result below is due to the hiding and not to the
    // minimising.
    activate(window);
    window.hide();
    EXPECT_FALSE(WindowOnTopCheck::isOnTop(window));
}

TEST(WindowOnTopCheck, anotherWindowInFrontTakesItAndOurDialogDoesNot) {
    QWindow window;
    activate(window);

    QWindow dialog;
    // This link alone sets the dialog apart from the unrelated window below.
    dialog.setTransientParent(&window);
    activate(dialog);
    EXPECT_TRUE(WindowOnTopCheck::isOnTop(window));

    QWindow other;
    activate(other);
    EXPECT_FALSE(WindowOnTopCheck::isOnTop(window));
}

} // namespace
