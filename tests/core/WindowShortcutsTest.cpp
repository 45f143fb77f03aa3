/*
 * Sends synthetic key events to a real, active Quick window and checks their effect on the page
 * stack and on the focused button. SetUp builds the QML root, opens a second page, hands the
 * navigator to the root and waits until the window is active. The tests then press keys and read
 * back the stack's depth or the button's click count.
 */
#include "support/EventLoopWait.h"
#include "ui/kit/PageNavigator.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// The root key bindings over a page stack of two pages, with a button that has the focus.
class WindowShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QQmlComponent component(&engine_);
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            import "qrc:/Vistrela"
            AppShortcuts {
                width: 400; height: 500
                focus: true
                property alias clicks: button.clicks
                Button { id: button; focus: true; property int clicks: 0; onClicked: clicks++ }
            })",
                          QUrl(QStringLiteral("qrc:/test/Shortcuts.qml")));
        root_.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_TRUE(root_) << component.errorString().toStdString();
        pages_.open(QStringLiteral("Page.qml"));
        root_->setProperty("navigator", QVariant::fromValue(&pages_));
        root_->setParentItem(window_.contentItem());
        window_.resize(400, 500);
        window_.show();
        window_.requestActivate();
        // Activation is up to the window system and arrives later as an event, so the request
        // alone is not enough: focus is forced only once the window reports itself active.
        ASSERT_TRUE(processEventsUntil([&] { return window_.isActive(); }));
        root_->forceActiveFocus();
    }

    // sendEvent delivers before it returns, so a test can check the result straight after, and the
    // events can live on the stack.
    void press(Qt::Key key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&window_, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&window_, &up);
    }

    PageNavigator pages_;
    QQmlEngine engine_;
    QQuickWindow window_;
    // Declared last and so destroyed first, while the window, the engine and the navigator it
    // refers to still exist.
    std::unique_ptr<QQuickItem> root_;
};

TEST_F(WindowShortcutsTest, escapeClosesTheTopmostPageButNeverTheFirst) {
    ASSERT_EQ(pages_.depth(), 2);
    press(Qt::Key_Escape);
    EXPECT_EQ(pages_.depth(), 1);
    press(Qt::Key_Escape);
    EXPECT_EQ(pages_.depth(), 1);
}

TEST_F(WindowShortcutsTest, selectActivatesTheFocusedControl) {
    press(Qt::Key_Select);
    EXPECT_EQ(root_->property("clicks").toInt(), 1);
    // Other keys do nothing here.
    press(Qt::Key_A);
    EXPECT_EQ(root_->property("clicks").toInt(), 1);
}

} // namespace
