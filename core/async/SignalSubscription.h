#pragma once

#include <QMetaObject>
#include <QObject>
#include <vector>

// The connections one listener holds to one source's signals, cancelled together.
class SignalSubscription {
public:
    void add(QMetaObject::Connection connection) { connections_.push_back(std::move(connection)); }

    void cancel() {
        for (const QMetaObject::Connection& connection : connections_)
            QObject::disconnect(connection);
        connections_.clear();
    }

    bool isActive() const { return !connections_.empty(); }

private:
    std::vector<QMetaObject::Connection> connections_;
};
