#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "core/async/Completion.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The in-window dialogs and bottom sheets, each opened by code that awaits its answer. The QML layer
// shows what dialogRequested asks for and reports back through answer or dismiss; Escape, a tap on the
// scrim or a drag down dismiss, which answers none.
class DialogHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The root view's dialogs")

public:
    using Answer = std::optional<QVariant>;

    struct NoticeRequest {
        QString title;
        QString message;
        QString buttonLabel;
        // Error colours, for warnings.
        bool emphasised = false;
    };

    struct TextInputRequest {
        QString title;
        QString initialText;
        // Shown in the empty field; none when empty.
        QString hint;
        // Digits only: anything else typed or pasted is dropped.
        bool numeric = false;
    };

    explicit DialogHost(QObject* parent = nullptr);
    // Every dialog still open answers none.
    ~DialogHost() override;

    // Opens a view of the QML module (its file name, "ConfirmDialog.qml") with the given properties and
    // "dialogId"; answers the id at once.
    int open(const QString& dialog, const QVariantMap& properties = {});
    QCoro::Task<Answer> show(QString dialog, QVariantMap properties = {});
    // None at once for a dialog that is not open.
    QCoro::Task<Answer> answerOf(int dialogId);
    Q_INVOKABLE bool isOpen(int dialogId) const { return open_.contains(dialogId); }
    bool anyOpen() const { return !open_.empty(); }

    Q_INVOKABLE void answer(int dialogId, const QVariant& value);
    Q_INVOKABLE void dismiss(int dialogId);
    // Closes every open dialog, each answering none.
    Q_INVOKABLE void dismissAll();

    // "Cancel" or "OK"; true only for "OK", a dismissal is false.
    QCoro::Task<bool> showConfirmDialog(QString title, QString message);
    // One full-width button; true only for it, any other way out is false.
    QCoro::Task<bool> showNoticeDialog(NoticeRequest request);
    // The trimmed text on "OK" or Enter; none on "Cancel" or a dismissal.
    QCoro::Task<std::optional<QString>> showTextInputDialog(TextInputRequest request);

signals:
    void dialogRequested(int dialogId, const QString& dialog, const QVariantMap& properties);
    // The view closes a dialog that was answered or dismissed from here.
    void closeRequested(int dialogId);

private:
    struct OpenDialog {
        std::shared_ptr<Completion> closed = std::make_shared<Completion>();
        std::shared_ptr<Answer> answer = std::make_shared<Answer>();
    };

    void close(int dialogId, Answer answer);

    int nextId_ = 1;
    std::map<int, OpenDialog> open_;
};
