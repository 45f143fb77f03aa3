#include "network/mdns/AvahiClientConnection.h"

#include "network/mdns/AvahiText.h"
#include "network/mdns/DnsSdError.h"

#include <QMetaObject>
#include <QPointer>
#include <avahi-client/client.h>
#include <avahi-common/error.h>

struct AvahiClientCallbacks {
    static void onClientState(AvahiClient* client, AvahiClientState state, void* self) {
        static_cast<AvahiClientConnection*>(self)->handleState(client, state);
    }
};

AvahiClientConnection::AvahiClientConnection(QObject* parent)
    : QObject(parent) {
    createClient();
}

AvahiClientConnection::~AvahiClientConnection() {
    releaseClient(true);
}

AvahiClient* AvahiClientConnection::usableClient() {
    if (client_ == nullptr && !replacing_)
        createClient();
    return usable_ ? client_ : nullptr;
}

AvahiClient* AvahiClientConnection::requireUsableClient(AvahiClientConnection* connection) {
    AvahiClient* client = connection ? connection->usableClient() : nullptr;
    if (client == nullptr) {
        const QString reason =
            connection ? connection->unavailableReason() : QStringLiteral("No DNS-SD daemon");
        throw DnsSdError(DnsSdError::Kind::StreamFailure, reason);
    }
    return client;
}

bool AvahiClientConnection::isUsable() const {
    return usable_;
}

void AvahiClientConnection::handleState(AvahiClient* client, int state) {
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
    case AVAHI_CLIENT_S_REGISTERING:
    case AVAHI_CLIENT_S_COLLISION:
        // Browsing and registering work in all three; the daemon finishes its host name on its own.
        reason_.clear();
        setUsable(true);
        break;
    case AVAHI_CLIENT_CONNECTING:
        reason_ = avahiErrorText(AVAHI_ERR_NO_DAEMON);
        setUsable(false);
        break;
    case AVAHI_CLIENT_FAILURE:
    default:
        reason_ = avahiErrorText(avahi_client_errno(client));
        setUsable(false);
        // Freeing a client from inside its own callback is not allowed; the replacement waits a turn.
        if (!creating_ && !replacing_) {
            replacing_ = true;
            QMetaObject::invokeMethod(this, &AvahiClientConnection::replaceFailedClient,
                                      Qt::QueuedConnection);
        }
        break;
    }
}

void AvahiClientConnection::createClient() {
    creating_ = true;
    int error = 0;
    // Without the daemon the client waits for it (CONNECTING) instead of failing; without a system bus
    // it cannot be made at all.
    AvahiClient* client = avahi_client_new(poll_.api(), AVAHI_CLIENT_NO_FAIL,
                                           &AvahiClientCallbacks::onClientState, this, &error);
    creating_ = false;
    if (client == nullptr) {
        reason_ = avahiErrorText(error);
        usable_ = false;
        return;
    }
    client_ = client;
    // The first states arrive from inside avahi_client_new; read the settled one now.
    const int state = avahi_client_get_state(client);
    if (state == AVAHI_CLIENT_FAILURE) {
        reason_ = avahiErrorText(avahi_client_errno(client));
        releaseClient(false);
        return;
    }
    usable_ = state == AVAHI_CLIENT_S_RUNNING || state == AVAHI_CLIENT_S_REGISTERING ||
              state == AVAHI_CLIENT_S_COLLISION;
    if (!usable_)
        reason_ = avahiErrorText(AVAHI_ERR_NO_DAEMON);
}

void AvahiClientConnection::releaseClient(bool shuttingDown) {
    if (client_ == nullptr)
        return;
    emit clientReleasing(shuttingDown);
    AvahiClient* client = client_;
    client_ = nullptr;
    avahi_client_free(client);
}

void AvahiClientConnection::replaceFailedClient() {
    releaseClient(false);
    replacing_ = false;
    const bool wasUsable = usable_;
    createClient();
    if (usable_ != wasUsable)
        emit usabilityChanged(usable_);
}

void AvahiClientConnection::setUsable(bool usable) {
    if (usable_ == usable)
        return;
    usable_ = usable;
    if (creating_)
        return;
    // State changes arrive from the client's D-Bus dispatch; listeners may call back into Avahi, so
    // they hear of it on the next turn of the event loop.
    QPointer<AvahiClientConnection> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, usable] {
            if (self && self->usable_ == usable)
                emit self->usabilityChanged(usable);
        },
        Qt::QueuedConnection);
}
