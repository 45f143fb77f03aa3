#include "ui/root/QmlNavigatorView.h"

#include "i18n/CurrentTexts.h"

QmlNavigatorView::QmlNavigatorView(QObject* parent)
    : QObject(parent) {}

QmlNavigatorView::~QmlNavigatorView() {
    std::map<int, Question> open;
    open.swap(open_);
    for (auto& [id, question] : open)
        question.answered->complete();
}

void QmlNavigatorView::showErrorSnackBar(const QString& message) {
    emit snackBarRequested(message, true);
}

void QmlNavigatorView::showInfoSnackBar(const QString& message) {
    emit snackBarRequested(message, false);
}

QCoro::Task<bool> QmlNavigatorView::confirm(QString title, QString message) {
    const int id = nextId_++;
    const Question question = open_[id];
    const TextCatalog texts = currentTexts();
    emit confirmationRequested(id, title, message, texts.common().ok(), texts.common().cancel());
    co_await question.answered->wait();
    co_return *question.confirmed;
}

void QmlNavigatorView::answerConfirmation(int id, bool confirmed) {
    const auto found = open_.find(id);
    if (found == open_.end())
        return;
    const Question question = found->second;
    open_.erase(found);
    *question.confirmed = confirmed;
    question.answered->complete();
}
