/*
 * Passes snack bars and questions on to the shared hosts it was given, the same ones that QML
 * reads through the view's properties.
 */
#include "ui/root/QmlNavigatorView.h"

QmlNavigatorView::QmlNavigatorView(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies)) {}

QmlNavigatorView::~QmlNavigatorView() {
    dependencies_.dialogs->dismissAll();
}

void QmlNavigatorView::showErrorSnackBar(const QString& message) {
    dependencies_.snackBars->showErrorSnackBar(message);
}

void QmlNavigatorView::showInfoSnackBar(const QString& message) {
    dependencies_.snackBars->showInfoSnackBar(message);
}

QCoro::Task<bool> QmlNavigatorView::confirm(QString title, QString message) {
    // The coroutine holds its own reference, so the dialog host outlives a view destroyed while
    // the question is open.
    const std::shared_ptr<DialogHost> dialogs = dependencies_.dialogs;
    co_return co_await dialogs->showConfirmDialog(std::move(title), std::move(message));
}
