#pragma once

#include <QObject>
#include <QString>

// Cancels the requests that carry it: those waiting for a connection slot, connecting, sending or
// receiving fail at once with the kind Cancelled. One token may serve many requests (for example all
// pending fetches of a session).
class HttpCancellation : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isCancelled() const { return cancelled_; }
    // Why the requests were given up, as the first cancel said; empty when it gave no reason.
    const QString& reason() const { return reason_; }
    // "cancelled", with the reason after a colon when there is one: the text of the requests' errors.
    QString describe() const {
        return reason_.isEmpty() ? QStringLiteral("cancelled") : QStringLiteral("cancelled: ") + reason_;
    }

    void cancel(const QString& reason = {}) {
        if (cancelled_)
            return;
        cancelled_ = true;
        reason_ = reason;
        emit cancelled();
    }

signals:
    void cancelled();

private:
    bool cancelled_ = false;
    QString reason_;
};
