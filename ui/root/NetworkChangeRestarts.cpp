/*
 * Runs the given restart at each change signal of the network state, from construction until
 * destruction.
 */
#include "ui/root/NetworkChangeRestarts.h"

#include "core/async/EventBoundary.h"

NetworkChangeRestarts::NetworkChangeRestarts(NetworkStateNotifier& networkState, Restart restart)
    : restart_(std::move(restart)) {
    subscription_ = QObject::connect(&networkState, &Notifier::changed, &networkState, [this] {
        runGuarded(restart_(), Logger(QStringLiteral("ScanService")),
                   QStringLiteral("Failed to restart network services"));
    });
}

NetworkChangeRestarts::~NetworkChangeRestarts() {
    // The connection's context is the notifier, not this object, so it would otherwise outlive the
    // captured this.
    QObject::disconnect(subscription_);
}
