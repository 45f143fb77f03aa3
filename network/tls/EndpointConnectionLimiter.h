#pragma once

#include "core/async/Completion.h"
#include "network/tls/HttpCancellation.h"

#include <QHash>
#include <QString>
#include <deque>
#include <memory>
#include <qcoro/qcorotask.h>

// At most `perEndpoint` requests of one client are under way to one endpoint at a time; the others wait
// here, in order, before any of their time-outs starts, so a request queued behind slow ones never
// fails with a connection time-out it did not cause.
class EndpointConnectionLimiter {
public:
    explicit EndpointConnectionLimiter(int perEndpoint);
    ~EndpointConnectionLimiter();

    EndpointConnectionLimiter(const EndpointConnectionLimiter&) = delete;
    EndpointConnectionLimiter& operator=(const EndpointConnectionLimiter&) = delete;

    // True once a slot is held (give it back with release); false when the cancellation fired or the
    // limiter closed first.
    QCoro::Task<bool> acquire(QString endpoint, std::shared_ptr<HttpCancellation> cancellation);
    void release(const QString& endpoint);

    // Refuses every waiting and later acquire.
    void close();

    int inUse(const QString& endpoint) const;
    int waiting(const QString& endpoint) const;

private:
    struct Waiter {
        Completion done;
        bool granted = false;
    };
    struct Endpoint {
        int inUse = 0;
        std::deque<std::shared_ptr<Waiter>> waiting;
    };

    int perEndpoint_;
    bool closed_ = false;
    QHash<QString, Endpoint> endpoints_;
};
