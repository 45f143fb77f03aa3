/*
 * Holds at most one bar and one timer, and tells the view of every change through a single signal.
 * The error and info variants only fill in a bar and pass it to showAppSnackBar, which replaces
 * what was showing. The timeout, the close icon and the action button all end in dismiss.
 */
#include "ui/kit/SnackBars.h"

#include "core/async/Clock.h"

SnackBars::SnackBars(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies))
    , timer_(dependencies_.clock->createTimer()) {
    connect(timer_.get(), &ClockTimer::timeout, this, &SnackBars::dismiss);
}

SnackBars::~SnackBars() = default;

void SnackBars::showAppSnackBar(SnackBar bar) {
    // A replaced bar is dropped with its action unrun.
    current_ = std::move(bar);
    ++serial_;
    timer_->start(current_->duration);
    emit changed();
}

void SnackBars::showErrorSnackBar(const QString& message) {
    SnackBar bar;
    bar.message = message;
    bar.icon = QStringLiteral("error");
    bar.showCloseIcon = true;
    bar.duration = errorDuration;
    bar.errorColors = true;
    showAppSnackBar(std::move(bar));
}

void SnackBars::showInfoSnackBar(const QString& message, std::optional<SnackBar::Action> action) {
    SnackBar bar;
    bar.message = message;
    bar.icon = QStringLiteral("info");
    bar.showCloseIcon = !action.has_value();
    bar.action = std::move(action);
    bar.duration = infoDuration;
    showAppSnackBar(std::move(bar));
}

void SnackBars::dismiss() {
    if (!current_)
        return;
    timer_->stop();
    current_.reset();
    emit changed();
}

void SnackBars::pressAction() {
    if (!current_ || !current_->action)
        return;
    // Copied first, because dismiss destroys the bar that holds it; run last, so that a bar the
    // action shows is not dismissed with the old one.
    const std::function<void()> onPressed = current_->action->onPressed;
    dismiss();
    if (onPressed)
        onPressed();
}
