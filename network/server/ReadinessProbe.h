#pragma once

#include "core/async/Clock.h"

#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

// Asks a freshly bound server for its own info route until it answers 412 ("Self-discovered"), the
// answer the route gives to its own fingerprint. Each attempt uses a new client that accepts any
// certificate and is closed afterwards.
class ReadinessProbe {
public:
    struct Options {
        int attempts = 20;
        std::chrono::milliseconds pause{50};
        std::chrono::milliseconds connectTimeout{500};
        // Our own server answers at once; this only keeps a stuck listener from stalling the start.
        std::chrono::milliseconds replyTimeout{2000};
    };

    explicit ReadinessProbe(std::shared_ptr<Clock> clock);
    ReadinessProbe(std::shared_ptr<Clock> clock, Options options);

    // https://127.0.0.1:<port>/vorelt/remote/info?deviceId=<fingerprint>
    static QUrl targetOf(quint16 port, const QString& fingerprint);

    // Completes when the server answers 412; otherwise throws ServerReadinessError with
    // "HTTPS server did not become ready: " and the last failure.
    QCoro::Task<> waitUntilReady(QString fingerprint, quint16 port) const;

private:
    std::shared_ptr<Clock> clock_;
    Options options_;
};
