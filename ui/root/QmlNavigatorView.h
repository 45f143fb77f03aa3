#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "core/async/Completion.h"
#include "core/navigator/NavigatorView.h"

#include <map>
#include <memory>

// The root view's snack-bar host and confirmation dialog, as code outside the pages reaches them. The
// QML side shows what the signals ask for and answers a confirmation with answerConfirmation.
class QmlNavigatorView : public QObject, public NavigatorView {
    Q_OBJECT
public:
    explicit QmlNavigatorView(QObject* parent = nullptr);
    // Every question still open is answered "not confirmed".
    ~QmlNavigatorView() override;

    void showErrorSnackBar(const QString& message) override;
    void showInfoSnackBar(const QString& message) override;
    QCoro::Task<bool> confirm(QString title, QString message) override;

    Q_INVOKABLE void answerConfirmation(int id, bool confirmed);

signals:
    void snackBarRequested(const QString& message, bool error);
    void confirmationRequested(int id, const QString& title, const QString& message,
                               const QString& confirmLabel, const QString& cancelLabel);

private:
    struct Question {
        std::shared_ptr<Completion> answered = std::make_shared<Completion>();
        std::shared_ptr<bool> confirmed = std::make_shared<bool>(false);
    };

    int nextId_ = 1;
    std::map<int, Question> open_;
};
