#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "core/navigator/NavigatorView.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PageNavigator.h"
#include "ui/kit/SnackBars.h"

#include <memory>

// The root view's page stack, dialogs and snack bar together, as QML's singleton Navigator shows them
// and as code outside the pages reaches them (through AppNavigator).
class QmlNavigatorView : public QObject, public NavigatorView {
    Q_OBJECT
    Q_PROPERTY(PageNavigator* pages READ pages CONSTANT)
    Q_PROPERTY(DialogHost* dialogs READ dialogs CONSTANT)
    Q_PROPERTY(SnackBars* snackBars READ snackBars CONSTANT)

public:
    struct Dependencies {
        // The page stack the StackView follows.
        std::shared_ptr<PageNavigator> pages;
        // The dialogs and sheets the dialog layer opens.
        std::shared_ptr<DialogHost> dialogs;
        // The bar the snack-bar host draws.
        std::shared_ptr<SnackBars> snackBars;
    };

    explicit QmlNavigatorView(Dependencies dependencies, QObject* parent = nullptr);
    // Without the view nothing can answer: every dialog still open answers none.
    ~QmlNavigatorView() override;

    PageNavigator* pages() const { return dependencies_.pages.get(); }
    DialogHost* dialogs() const { return dependencies_.dialogs.get(); }
    SnackBars* snackBars() const { return dependencies_.snackBars.get(); }

    void showErrorSnackBar(const QString& message) override;
    void showInfoSnackBar(const QString& message) override;
    QCoro::Task<bool> confirm(QString title, QString message) override;

private:
    Dependencies dependencies_;
};
