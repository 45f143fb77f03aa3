#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "core/async/Completion.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// The window's page stack: the first page (the start screen) with the pages pushed over it. The stack
// lives here and the QML StackView follows it, so that code can push a page and await what it answers,
// check whether its page is still the current one, and be tested without a window.
class PageNavigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The root view's page stack")
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    Q_PROPERTY(int currentPageId READ currentPageId NOTIFY depthChanged)

public:
    // What a page answers when it is popped; none when it was popped without an answer.
    using PageResult = std::optional<QVariant>;
    // The start screen's id: it is never popped.
    static constexpr int firstPageId = 0;

    explicit PageNavigator(QObject* parent = nullptr);
    // Every page still waited on answers none; the pages let go of their controllers after that.
    ~PageNavigator() override;

    // Pushes a view of the QML module (its file name, "SettingsTabPage.qml") with the given properties;
    // the view gets its id as the property "pageId". Answers that id at once.
    int open(const QString& page, const QVariantMap& properties = {});
    // Pushes the page with `controller` as its property "controller", which the view binds without
    // checks: the controller stays alive while the page is on the stack and, once popped, until the view
    // has let go of the page's item, so that the page keeps its texts as it slides out. The pop's answer
    // reaches its waiters at once all the same. Answers the page's id at once.
    int openWithController(const QString& page, std::shared_ptr<QObject> controller,
                           const QVariantMap& properties = {});
    // Pushes the page and waits until it is popped.
    QCoro::Task<PageResult> push(QString page, QVariantMap properties = {});
    // Waits until the page is popped; none at once for a page not on the stack.
    QCoro::Task<PageResult> resultOf(int pageId);

    int depth() const { return int(pages_.size()); }
    int currentPageId() const { return pages_.back().id; }
    // True while the page is the topmost one: code that awaited something re-checks this before it
    // touches its page again.
    Q_INVOKABLE bool isCurrent(int pageId) const { return currentPageId() == pageId; }
    // True while the page is on the stack, current or covered.
    Q_INVOKABLE bool contains(int pageId) const;

    // The page pops itself (or its code does) with an answer; refused pops do not apply. False when the
    // page is not the current one, or is the first.
    bool pop(int pageId, PageResult result = std::nullopt);
    Q_INVOKABLE bool popWithResult(int pageId, const QVariant& result) { return pop(pageId, result); }
    Q_INVOKABLE bool popWithoutResult(int pageId) { return pop(pageId); }

    // The user's way back (Escape, the back button). A page that refuses pops stays and hears
    // popRefused instead; the first page never pops. True when the current page was popped.
    Q_INVOKABLE bool requestPop();
    // While set, the user's pops of the page are refused and reported to it.
    Q_INVOKABLE void setRefusesPop(int pageId, bool refuses);

    // Pops every page above the first, each answering none, whether it refuses pops or not.
    Q_INVOKABLE void popToFirst();

    // The view shows the page in `item`: the controller the page was opened with lives as long as the
    // item too. Without a view nothing is shown, and the controller goes with the page's pop.
    Q_INVOKABLE void showsPageIn(int pageId, QObject* item);

signals:
    void pushRequested(int pageId, const QString& page, const QVariantMap& properties);
    // The StackView pops down to `depth` pages.
    void popRequested(int depth);
    void popRefused(int pageId);
    void depthChanged();

private:
    struct Page {
        int id = firstPageId;
        bool refusesPop = false;
        std::shared_ptr<Completion> popped = std::make_shared<Completion>();
        std::shared_ptr<PageResult> result = std::make_shared<PageResult>();
        // What the page binds to, held while the page is on the stack.
        std::shared_ptr<QObject> controller;
    };

    int openPage(const QString& page, const QVariantMap& properties, std::shared_ptr<QObject> controller);
    // Pops down to `depth` pages; the popped pages' waiters resume after the stack is consistent.
    void popTo(int depth, PageResult topResult);
    const Page* find(int pageId) const;

    int nextId_ = firstPageId + 1;
    std::vector<Page> pages_;
};
