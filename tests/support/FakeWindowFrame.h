/*
 * Keeps a position, a size and a normal-state flag, and calls the registered listener
 * synchronously after each geometry change. Requests made through the interface are also logged as
 * text in `calls`, whereas the state changes a test triggers by hand are not, so `calls` shows
 * just what the code under test asked for.
 */
#pragma once

#include "core/window/WindowFrame.h"

#include <QStringList>

// A window frame that records what is done to it; tests move it into special states by hand.
class FakeWindowFrame : public WindowFrame {
public:
    QPoint position() const override { return position_; }
    QSize size() const override { return size_; }
    bool isInNormalState() const override { return normal_; }
    bool canBePositioned() const override { return positionable; }
    // Logged only: the current size is neither checked against the minimum nor changed, and the
    // listener is not called.
    void setMinimumSize(QSize size) override {
        calls << QStringLiteral("minimum %1x%2").arg(size.width()).arg(size.height());
    }
    void resize(QSize size) override {
        calls << QStringLiteral("resize %1x%2").arg(size.width()).arg(size.height());
        size_ = size;
        notify();
    }
    void move(QPoint position) override {
        calls << QStringLiteral("move %1,%2").arg(position.x()).arg(position.y());
        position_ = position;
        notify();
    }
    void setGeometryListener(std::function<void()> listener) override { listener_ = std::move(listener); }

    // What the window system does when the user maximises or goes full screen.
    void enterSpecialState(QPoint position, QSize size) {
        // Changed before `notify`, so a listener that asks `isInNormalState` already sees the
        // special state along with its geometry.
        normal_ = false;
        position_ = position;
        size_ = size;
        notify();
    }
    void leaveSpecialState(QPoint position, QSize size) {
        normal_ = true;
        position_ = position;
        size_ = size;
        notify();
    }
    bool isListenedTo() const { return static_cast<bool>(listener_); }

    QStringList calls;
    bool positionable = true;

private:
    void notify() {
        if (listener_)
            listener_();
    }

    QPoint position_{100, 100};
    QSize size_{820, 680};
    bool normal_ = true;
    std::function<void()> listener_;
};
