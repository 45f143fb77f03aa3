#pragma once

#include <QObject>

// Cancels the requests that carry it: those waiting for a connection slot, connecting, sending or
// receiving fail at once with the kind Cancelled. One token may serve many requests (for example all
// pending fetches of a session).
class HttpCancellation : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isCancelled() const { return cancelled_; }

    void cancel() {
        if (cancelled_)
            return;
        cancelled_ = true;
        emit cancelled();
    }

signals:
    void cancelled();

private:
    bool cancelled_ = false;
};
