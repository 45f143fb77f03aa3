#pragma once

#include "ui/kit/SnackBar.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

class Clock;
class ClockTimer;

// The window's one snack bar: a new bar replaces the one showing at once, and each leaves after its
// duration on the clock. The QML host draws what this holds.
class SnackBars : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The root view's snack bars")
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    // Grows with every bar shown, so that the view restarts its entry for a replacing bar.
    Q_PROPERTY(int serial READ serial NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)
    Q_PROPERTY(bool showCloseIcon READ showCloseIcon NOTIFY changed)
    Q_PROPERTY(bool errorColors READ errorColors NOTIFY changed)
    Q_PROPERTY(bool hasForeground READ hasForeground NOTIFY changed)
    Q_PROPERTY(bool hasBackground READ hasBackground NOTIFY changed)
    Q_PROPERTY(QColor foreground READ foreground NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds errorDuration = std::chrono::seconds(10);
    static constexpr std::chrono::milliseconds infoDuration = std::chrono::seconds(4);

    struct Dependencies {
        // Times each bar's stay.
        std::shared_ptr<Clock> clock;
    };

    explicit SnackBars(Dependencies dependencies, QObject* parent = nullptr);
    ~SnackBars() override;

    void showAppSnackBar(SnackBar bar);
    // The error icon and colours with a close icon, for 10 s.
    void showErrorSnackBar(const QString& message);
    // The info icon, for 4 s; a close icon exactly when there is no action.
    void showInfoSnackBar(const QString& message, std::optional<SnackBar::Action> action = std::nullopt);

    // The close icon, or a swipe down.
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void pressAction();

    bool visible() const { return current_.has_value(); }
    int serial() const { return serial_; }
    QString message() const { return current_ ? current_->message : QString(); }
    QString icon() const { return current_ ? current_->icon : QString(); }
    QString actionLabel() const { return current_ && current_->action ? current_->action->label : QString(); }
    bool showCloseIcon() const { return current_ && current_->showCloseIcon; }
    bool errorColors() const { return current_ && current_->errorColors; }
    bool hasForeground() const { return foreground().isValid(); }
    bool hasBackground() const { return background().isValid(); }
    QColor foreground() const { return current_ ? current_->foreground : QColor(); }
    QColor background() const { return current_ ? current_->background : QColor(); }

signals:
    void changed();

private:
    Dependencies dependencies_;
    std::unique_ptr<ClockTimer> timer_;
    std::optional<SnackBar> current_;
    int serial_ = 0;
};
