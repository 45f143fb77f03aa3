/*
 * Adapts a window owned elsewhere to the geometry interface, keeping the single listener and the
 * signal connections that serve it.
 */
#pragma once

#include "core/window/WindowFrame.h"

#include <QMetaObject>
#include <QPointer>
#include <QWindow>

// WindowFrame over a Qt window.
class QWindowFrame : public WindowFrame {
public:
    explicit QWindowFrame(QWindow& window);
    ~QWindowFrame() override;

    QPoint position() const override;
    QSize size() const override;
    bool isInNormalState() const override;
    bool canBePositioned() const override;

    void setMinimumSize(QSize size) override;
    void resize(QSize size) override;
    void move(QPoint position) override;

    void setGeometryListener(std::function<void()> listener) override;

private:
    void disconnectAll();

    // Becomes null by itself when the window is destroyed, which is why the methods test it before
    // use.
    QPointer<QWindow> window_;
    std::function<void()> listener_;
    QList<QMetaObject::Connection> connections_;
};
