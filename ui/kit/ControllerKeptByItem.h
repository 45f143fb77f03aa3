#pragma once

#include <QObject>
#include <memory>

// Holds a page's or dialog's controller for as long as the view's item (or popup) lives. As one of the
// item's children it goes after the item's bindings have stopped, so that none of them sees the
// controller go.
class ControllerKeptByItem : public QObject {
public:
    ControllerKeptByItem(std::shared_ptr<QObject> controller, QObject* item)
        : QObject(item)
        , controller_(std::move(controller)) {}

private:
    std::shared_ptr<QObject> controller_;
};
