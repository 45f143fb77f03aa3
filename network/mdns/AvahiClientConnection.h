#pragma once

#include "network/mdns/QtAvahiPoll.h"

#include <QObject>
#include <QString>

struct AvahiClient;

// The connection to the Avahi daemon over the system bus. Avahi's client does not come back once the
// daemon has gone (it stays failed), so this class frees it and makes a new one that waits for the daemon
// to return; without a system bus it tries again whenever it is asked for the client.
class AvahiClientConnection : public QObject {
    Q_OBJECT
public:
    explicit AvahiClientConnection(QObject* parent = nullptr);
    ~AvahiClientConnection() override;

    // The client while the daemon serves it, else none; a missing client is made again first.
    AvahiClient* usableClient();
    // The usable client of `connection`, else a DnsSdError stream failure saying why; no connection at
    // all counts as no daemon.
    static AvahiClient* requireUsableClient(AvahiClientConnection* connection);
    bool isUsable() const;
    QString unavailableReason() const { return reason_; }

signals:
    // The daemon became usable or stopped being usable; never emitted from inside usableClient().
    void usabilityChanged(bool usable);
    // The client is about to be freed: browsers, resolvers and entry groups made on it are freed with it.
    // `shuttingDown` tells that this connection itself ends, so nobody is to be told of a failure.
    void clientReleasing(bool shuttingDown);

private:
    // Avahi's C callback, with Avahi's own types, lives in the source file.
    friend struct AvahiClientCallbacks;

    void handleState(AvahiClient* client, int state);
    void createClient();
    void releaseClient(bool shuttingDown);
    void replaceFailedClient();
    void setUsable(bool usable);

    QtAvahiPoll poll_;
    AvahiClient* client_ = nullptr;
    bool usable_ = false;
    bool creating_ = false;
    bool replacing_ = false;
    QString reason_;
};
