/*
 * Forwards snack bars and questions to the attached view and drops them while there is none.
 */
#include "core/navigator/AppNavigator.h"

void AppNavigator::showErrorSnackBar(const QString& message) const {
    if (view_)
        view_->showErrorSnackBar(message);
}

void AppNavigator::showInfoSnackBar(const QString& message) const {
    if (view_)
        view_->showInfoSnackBar(message);
}

// The texts are taken by value so that they live in the coroutine while it waits for the answer.
QCoro::Task<bool> AppNavigator::confirm(QString title, QString message) const {
    if (!view_)
        co_return false;
    co_return co_await view_->confirm(std::move(title), std::move(message));
}
