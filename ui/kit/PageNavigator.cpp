/*
 * Keeps the page stack in a vector and announces its changes by signals, which a view follows.
 * Opening a page adds its entry, then emits pushRequested and returns the id. A caller may then
 * await resultOf with that id, and a later pop stores the answer and completes the page's
 * Completion, which ends the wait. The entry and its waiters share the completion and the result,
 * so both outlive the entry's removal.
 */
#include "ui/kit/PageNavigator.h"

#include "ui/kit/ControllerKeptByItem.h"

#include <algorithm>

// The stack starts with one default entry, the page with firstPageId, so currentPageId() has a
// last element to read.
PageNavigator::PageNavigator(QObject* parent)
    : QObject(parent)
    , pages_{Page{}} {}

PageNavigator::~PageNavigator() {
    std::vector<Page> pages;
    pages.swap(pages_);
    for (const Page& page : pages)
        page.popped->complete();
}

int PageNavigator::open(const QString& page, const QVariantMap& properties) {
    return openPage(page, properties, nullptr);
}

int PageNavigator::openWithController(const QString& page, std::shared_ptr<QObject> controller,
                                      const QVariantMap& properties) {
    QVariantMap withController = properties;
    // The property carries a bare pointer and owns nothing; the shared pointer handed to openPage
    // keeps the object alive. A "controller" already in the properties is replaced.
    withController.insert(QStringLiteral("controller"), QVariant::fromValue(controller.get()));
    return openPage(page, withController, std::move(controller));
}

int PageNavigator::openPage(const QString& page, const QVariantMap& properties,
                            std::shared_ptr<QObject> controller) {
    Page entry;
    entry.id = nextId_++;
    // Held before the push: the view asks for it while it makes the page's item.
    entry.controller = std::move(controller);
    // The stack gets a copy, and the code below reads the local entry: a slot that opens or pops
    // pages may move or remove the stored one.
    pages_.push_back(entry);
    QVariantMap withId = properties;
    withId.insert(QStringLiteral("pageId"), entry.id);
    emit pushRequested(entry.id, page, withId);
    emit depthChanged();
    return entry.id;
}

QCoro::Task<PageNavigator::PageResult> PageNavigator::push(QString page, QVariantMap properties) {
    const int id = open(page, properties);
    co_return co_await resultOf(id);
}

QCoro::Task<PageNavigator::PageResult> PageNavigator::resultOf(int pageId) {
    const Page* page = find(pageId);
    // No pop completes the first page, so a wait on it would last as long as the navigator.
    if (!page || pageId == firstPageId)
        co_return std::nullopt;
    // The page pointer may dangle once the stack changes during the wait, so the shared pointers
    // are copied first.
    const std::shared_ptr<Completion> popped = page->popped;
    const std::shared_ptr<PageResult> result = page->result;
    co_await popped->wait();
    co_return *result;
}

bool PageNavigator::contains(int pageId) const {
    return find(pageId) != nullptr;
}

bool PageNavigator::pop(int pageId, PageResult result) {
    if (pageId == firstPageId || !isCurrent(pageId))
        return false;
    popTo(depth() - 1, std::move(result));
    return true;
}

bool PageNavigator::requestPop() {
    if (depth() <= 1)
        return false;
    const Page& current = pages_.back();
    if (current.refusesPop) {
        emit popRefused(current.id);
        return false;
    }
    popTo(depth() - 1, std::nullopt);
    return true;
}

void PageNavigator::setRefusesPop(int pageId, bool refuses) {
    const auto found =
        std::find_if(pages_.begin(), pages_.end(), [pageId](const Page& page) { return page.id == pageId; });
    if (found != pages_.end())
        found->refusesPop = refuses;
}

void PageNavigator::popToFirst() {
    if (depth() > 1)
        popTo(1, std::nullopt);
}

void PageNavigator::showsPageIn(int pageId, QObject* item) {
    const Page* page = find(pageId);
    if (page && page->controller && item)
        new ControllerKeptByItem(page->controller, item);
}

// Needs newDepth from 1 to depth() - 1, since popped.back() must exist. With pages 0, 1, 2 and 3,
// popTo(1) removes three: page 3 gets topResult, 1 and 2 keep their empty results, and the waits
// end in the order 3, 2, 1.
void PageNavigator::popTo(int newDepth, PageResult topResult) {
    // Their controllers go with this copy, after the waiters have heard the answer (unless the view's
    // items still hold them).
    std::vector<Page> popped(pages_.begin() + newDepth, pages_.end());
    pages_.erase(pages_.begin() + newDepth, pages_.end());
    *popped.back().result = std::move(topResult);
    emit popRequested(newDepth);
    emit depthChanged();
    // The topmost first, as the user sees them go.
    for (auto page = popped.rbegin(); page != popped.rend(); ++page)
        page->popped->complete();
}

// The pointer is good only until the stack next changes.
const PageNavigator::Page* PageNavigator::find(int pageId) const {
    const auto found = std::find_if(pages_.cbegin(), pages_.cend(),
                                    [pageId](const Page& page) { return page.id == pageId; });
    return found == pages_.cend() ? nullptr : &*found;
}
