#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

// The part of the user interface that code outside the pages reaches: the snack-bar host and the
// confirmation dialog of the root view.
class NavigatorView {
public:
    virtual ~NavigatorView() = default;

    virtual void showErrorSnackBar(const QString& message) = 0;
    virtual void showInfoSnackBar(const QString& message) = 0;
    // True only when the user confirms.
    virtual QCoro::Task<bool> confirm(QString title, QString message) = 0;
};
