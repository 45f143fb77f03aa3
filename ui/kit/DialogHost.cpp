/*
 * Turns a dialog into something a coroutine can await. Opening one records it in open_ under a
 * fresh id and emits dialogRequested; the waiting side takes a copy of that record, which shares
 * its answer and completion. Each answer or dismissal goes through close, which removes the
 * record, stores the answer, asks the view to close and then wakes the waiter. The confirm, notice
 * and text dialogs only prepare properties for show and interpret what comes back.
 */
#include "ui/kit/DialogHost.h"

#include "ui/kit/ControllerKeptByItem.h"
#include "ui/kit/TextInputFilter.h"
#include "ui/kit/ViewNames.h"

DialogHost::DialogHost(QObject* parent)
    : QObject(parent) {}

DialogHost::~DialogHost() {
    std::map<int, OpenDialog> open;
    // Emptied first, so code that wakes up here finds no dialog open. The answers were never set
    // and therefore read as none.
    open.swap(open_);
    for (auto& [id, dialog] : open)
        dialog.closed->complete();
}

int DialogHost::open(const QString& dialog, const QVariantMap& properties) {
    return openDialog(dialog, properties, nullptr);
}

int DialogHost::openWithController(const QString& dialog, std::shared_ptr<QObject> controller,
                                   const QVariantMap& properties) {
    QVariantMap withController = properties;
    // The view sees a plain pointer, which stays valid because openDialog puts the owning pointer
    // into open_ before it emits the request. An entry of the same name in the caller's properties
    // is replaced.
    withController.insert(QStringLiteral("controller"), QVariant::fromValue(controller.get()));
    return openDialog(dialog, withController, std::move(controller));
}

int DialogHost::openDialog(const QString& dialog, const QVariantMap& properties,
                           std::shared_ptr<QObject> controller) {
    const int id = nextId_++;
    // Held before the request: the view binds to it while it makes the popup.
    open_.emplace(id, OpenDialog{.controller = std::move(controller)});
    QVariantMap withId = properties;
    withId.insert(QStringLiteral("dialogId"), id);
    emit dialogRequested(id, dialog, withId);
    return id;
}

QCoro::Task<DialogHost::Answer> DialogHost::show(QString dialog, QVariantMap properties) {
    const int id = open(dialog, properties);
    co_return co_await answerOf(id);
}

QCoro::Task<DialogHost::Answer> DialogHost::answerOf(int dialogId) {
    const auto found = open_.find(dialogId);
    if (found == open_.end())
        co_return std::nullopt;
    // A copy, because close erases the map entry before it wakes the waiter. After the wait only
    // this copy is used, so the host itself may already be destroyed.
    const OpenDialog dialog = found->second;
    co_await dialog.closed->wait();
    co_return *dialog.answer;
}

void DialogHost::answer(int dialogId, const QVariant& value) {
    close(dialogId, value);
}

void DialogHost::dismiss(int dialogId) {
    close(dialogId, std::nullopt);
}

void DialogHost::dismissAll() {
    // Looks up the first entry anew each time, since a close may run code that opens or closes
    // other dialogs; one opened meanwhile is dismissed too.
    while (!open_.empty())
        close(open_.begin()->first, std::nullopt);
}

void DialogHost::showsDialogIn(int dialogId, QObject* popup) {
    const auto found = open_.find(dialogId);
    // Gives the popup its own share of the controller, because close drops the host's share while
    // the popup may still be on screen. It must therefore be called while the dialog is open.
    if (found != open_.end() && found->second.controller && popup)
        new ControllerKeptByItem(found->second.controller, popup);
}

void DialogHost::close(int dialogId, Answer answer) {
    const auto found = open_.find(dialogId);
    if (found == open_.end())
        return;
    const OpenDialog dialog = found->second;
    // Erased before the signal, so that a view which reports a dismissal while closing finds no
    // entry and cannot overwrite the answer.
    open_.erase(found);
    *dialog.answer = std::move(answer);
    emit closeRequested(dialogId);
    // Last, because the waiter reads the answer as soon as it wakes.
    dialog.closed->complete();
}

namespace {

// GCC 12 cannot build a braced map inside a coroutine; these build the dialogs' properties outside one.
QVariantMap confirmProperties(const QString& title, const QString& message) {
    return {{QStringLiteral("title"), title}, {QStringLiteral("message"), message}};
}

QVariantMap noticeProperties(const DialogHost::NoticeRequest& request) {
    return {{QStringLiteral("title"), request.title},
            {QStringLiteral("message"), request.message},
            {QStringLiteral("buttonLabel"), request.buttonLabel},
            {QStringLiteral("emphasised"), request.emphasised}};
}

QVariantMap textInputProperties(const DialogHost::TextInputRequest& request) {
    return {{QStringLiteral("title"), request.title},
            {QStringLiteral("text"), request.initialText},
            {QStringLiteral("hint"), request.hint},
            {QStringLiteral("numeric"), request.numeric},
            // The field's own limit when there is none.
            {QStringLiteral("maximumLength"), request.maximumLength.value_or(32767)}};
}

} // namespace

QCoro::Task<bool> DialogHost::showConfirmDialog(QString title, QString message) {
    const Answer answer = co_await show(ViewName::confirmDialog, confirmProperties(title, message));
    co_return answer && answer->toBool();
}

QCoro::Task<bool> DialogHost::showNoticeDialog(NoticeRequest request) {
    const Answer answer = co_await show(ViewName::noticeDialog, noticeProperties(request));
    co_return answer && answer->toBool();
}

QCoro::Task<std::optional<QString>> DialogHost::showTextInputDialog(TextInputRequest request) {
    const Answer answer = co_await show(ViewName::textInputDialog, textInputProperties(request));
    if (!answer)
        co_return std::nullopt;
    co_return TextInputFilter::answerOf(answer->toString());
}
