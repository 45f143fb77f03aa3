/*
 * Sends key events to a shown, active window and records each exit the shortcut asks for, together
 * with the flag it passes; an empty record means that no exit was asked for.
 */
#include "ui/root/QuitShortcut.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <QWindow>
#include <vector>

namespace {

class QuitShortcutTest : public ::testing::Test {
protected:
    QuitShortcutTest() {
        window_.resize(400, 500);
        window_.show();
        window_.requestActivate();
    }

    QuitShortcut::ExitApp exitRecorder() {
        // Records when it is called, not when the task is awaited, so the tests can look right
        // after the key event.
        return [this](bool windowAlreadyHidden) -> QCoro::Task<> {
            exits_.push_back(windowAlreadyHidden);
            return done();
        };
    }
    static QCoro::Task<> done() { co_return; }

    QWindow window_;
    std::vector<bool> exits_;
};

TEST_F(QuitShortcutTest, controlQInTheWindowQuitsWithTheWindowStillShown) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    new QuitShortcut(window_, exitRecorder());
    // Neither Q alone nor Control with another key may quit.
    QTest::keyClick(&window_, Qt::Key_Q);
    QTest::keyClick(&window_, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(exits_.empty());
    QTest::keyClick(&window_, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(exits_, std::vector<bool>{false});
    // The last argument marks the press as an auto-repeat, which keyClick cannot produce.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, QString(), true);
    QCoreApplication::sendEvent(&window_, &held);
    EXPECT_EQ(exits_.size(), 1u) << "a held key asks once";
}

TEST_F(QuitShortcutTest, aDeletedShortcutNoLongerQuits) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    delete new QuitShortcut(window_, exitRecorder());
    QTest::keyClick(&window_, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(exits_.empty());
}

} // namespace
