#pragma once

#include "network/server/HttpServerLimits.h"

#include <QHostAddress>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

// How the server binds and when it counts as ready. The program binds to all IPv4 interfaces; tests
// bind to the loopback address, and may check readiness their own way.
struct ServerOptions {
    // Completes when a freshly bound server answers on the loopback address; throws otherwise.
    using ReadinessCheck = std::function<QCoro::Task<>(QString fingerprint, quint16 port)>;

    // None: the program's own probe of the info route.
    ReadinessCheck readiness;
    QHostAddress bindAddress = QHostAddress(QHostAddress::AnyIPv4);
    HttpServerLimits limits;
};
