#pragma once

#include "core/async/Completion.h"
#include "gallery/session/SessionPages.h"

#include <QList>
#include <memory>

// A navigator that is mounted unless told otherwise, remembers the pages pushed and keeps each open
// until `closeTop` (or a return to the first page) closes it.
class FakeSessionPages : public SessionPages {
public:
    bool isMounted() const override { return mounted; }
    QSizeF viewSize() const override { return size; }
    qreal pixelRatio() const override { return ratio; }
    QCoro::Task<> push(Page page) override {
        pushed.append(page);
        auto closed = std::make_shared<Completion>();
        open.append(closed);
        co_await closed->wait();
    }
    void returnToFirstPage() override {
        ++returns;
        closeAll();
    }

    void closeTop() {
        if (!open.isEmpty())
            open.takeLast()->complete();
    }
    void closeAll() {
        while (!open.isEmpty())
            closeTop();
    }

    bool mounted = true;
    QSizeF size{1280, 800};
    qreal ratio = 1.0;
    QList<Page> pushed;
    QList<std::shared_ptr<Completion>> open;
    int returns = 0;
};
