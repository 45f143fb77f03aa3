#pragma once

#include <QPoint>
#include <QSize>
#include <functional>

// The main window's geometry as the placement and the geometry saving use it. The position is always
// the frame's top-left corner and the size always the content's, in both directions, so that a saved
// and restored window never creeps by the height of its title bar.
class WindowFrame {
public:
    virtual ~WindowFrame() = default;

    virtual QPoint position() const = 0;
    virtual QSize size() const = 0;
    // Neither minimised, maximised nor full screen.
    virtual bool isInNormalState() const = 0;
    // False where the window system neither tells nor takes a window's position (Wayland).
    virtual bool canBePositioned() const = 0;

    virtual void setMinimumSize(QSize size) = 0;
    virtual void resize(QSize size) = 0;
    virtual void move(QPoint position) = 0;

    // Called after every move, resize and change of state; an empty function stops the calls.
    virtual void setGeometryListener(std::function<void()> listener) = 0;
};
