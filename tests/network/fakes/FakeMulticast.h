/*
 * Replaces interfaces and sockets with objects that take their orders from, and write their
 * results to, one shared FakeNetwork. The test sets failures there and reads back what was sent,
 * joined and bound. The factory owns a share of that network, but its sockets hold a plain
 * reference, so the network must outlive them. `now` must be set before a send can succeed,
 * because it supplies the time of the recorded datagram.
 */
#pragma once

#include "network/multicast/MulticastInterface.h"
#include "network/multicast/MulticastSockets.h"

#include <QHostAddress>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// Multicast without a network: interfaces from a list, and sockets that record what they would send.

class FakeInterfaceSource : public NetworkInterfaceSource {
public:
    // Returns the list as it stands at this call, so a later edit shows at the next listing. The
    // counter sits behind a pointer, which lets this const method raise it and lets a test keep
    // hold of it after giving the source away.
    QList<MulticastInterface> interfaces() const override {
        ++*listings;
        return *list;
    }

    std::shared_ptr<QList<MulticastInterface>> list = std::make_shared<QList<MulticastInterface>>();
    std::shared_ptr<int> listings = std::make_shared<int>(0);
};

inline MulticastInterface fakeInterface(const QString& name, QList<QHostAddress> addresses, bool up = true,
                                        bool canMulticast = true) {
    return MulticastInterface{name, up, canMulticast, std::move(addresses)};
}

// What went out, in order, and when.
struct SentDatagram {
    // The address of the interface chosen before the send; none for "no choice made".
    QHostAddress via;
    QByteArray payload;
    QHostAddress group;
    quint16 port;
    std::chrono::milliseconds at;
};

struct FakeNetwork {
    std::function<std::chrono::milliseconds()> now;
    std::vector<SentDatagram> sent;
    // Interfaces (by address) whose sends fail, or go out short.
    QSet<QString> failingInterfaces;
    QSet<QString> shortInterfaces;
    // Applies to sends made while the chosen interface address is null.
    bool failUnchosenSend = false;
    bool failBind = false;
    int socketsOpened = 0;
    int socketsClosed = 0;
    // Listener side.
    bool failListenerBind = false;
    // Holds interface names, while failingInterfaces and shortInterfaces hold addresses as text.
    QSet<QString> failingJoins;
    QStringList joined;
    std::vector<quint16> listenerPorts;
};

class FakeAnnouncementSocket : public AnnouncementSocket {
public:
    explicit FakeAnnouncementSocket(FakeNetwork& network)
        : network_(network) {
        ++network_.socketsOpened;
    }

    void bind() override {
        if (network_.failBind)
            throw std::runtime_error("Address in use");
    }
    void setMulticastInterface(const QHostAddress& address) override { chosen_ = address; }
    // A send that fails throws before anything is recorded, so `sent` holds only datagrams that
    // went out, whole or short.
    qint64 send(const QByteArray& payload, const QHostAddress& group, quint16 port) override {
        const QString via = chosen_.toString();
        if (network_.failingInterfaces.contains(via) || (chosen_.isNull() && network_.failUnchosenSend))
            throw std::runtime_error("Network unreachable");
        network_.sent.push_back({chosen_, payload, group, port, network_.now()});
        // A short send is still recorded whole; only the result differs, so a payload of 100 bytes
        // is reported as 99.
        return network_.shortInterfaces.contains(via) ? payload.size() - 1 : payload.size();
    }
    void close() override { ++network_.socketsClosed; }

private:
    FakeNetwork& network_;
    QHostAddress chosen_;
};

class FakeListenerSocket : public ListenerSocket {
public:
    explicit FakeListenerSocket(FakeNetwork& network)
        : network_(network) {}

    void bind(quint16 port) override {
        if (network_.failListenerBind)
            throw std::runtime_error("Address in use");
        network_.listenerPorts.push_back(port);
    }
    // Only joins that succeed are listed, by interface name; the group is not recorded.
    void join(const QHostAddress&, const MulticastInterface& interface) override {
        if (network_.failingJoins.contains(interface.name))
            throw std::runtime_error("No such device");
        network_.joined.append(interface.name);
    }
    void limitToLink() override {}
    // Hands over the waiting datagrams and leaves the list empty, so each one is read once.
    std::vector<ReceivedDatagram> readPending() override { return std::exchange(pending, {}); }
    void close() override { closed = true; }

    std::vector<ReceivedDatagram> pending;
    bool closed = false;

private:
    FakeNetwork& network_;
};

class FakeSocketFactory : public MulticastSocketFactory {
public:
    explicit FakeSocketFactory(std::shared_ptr<FakeNetwork> network)
        : network_(std::move(network)) {}

    std::unique_ptr<AnnouncementSocket> createAnnouncementSocket() override {
        return std::make_unique<FakeAnnouncementSocket>(*network_);
    }
    std::unique_ptr<ListenerSocket> createListenerSocket() override {
        auto socket = std::make_unique<FakeListenerSocket>(*network_);
        // Lets the test reach a socket that the caller now owns; it turns null when that socket is
        // destroyed.
        lastListener = socket.get();
        return socket;
    }

    QPointer<FakeListenerSocket> lastListener;

private:
    std::shared_ptr<FakeNetwork> network_;
};
