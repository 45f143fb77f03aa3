#pragma once

#include "network/multicast/MulticastInterface.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

// The socket of one announcement: bound to the IPv4 wildcard address on any free port, with address
// reuse on, multicast loopback off and a hop limit of 1. Failures throw std::runtime_error.
class AnnouncementSocket {
public:
    virtual ~AnnouncementSocket() = default;

    virtual void bind() = 0;
    // The outgoing interface for multicast (IP_MULTICAST_IF), chosen by one of its addresses.
    virtual void setMulticastInterface(const QHostAddress& address) = 0;
    // The number of bytes that went out.
    virtual qint64 send(const QByteArray& payload, const QHostAddress& group, quint16 port) = 0;
    virtual void close() = 0;
};

// One received datagram and its sender.
struct ReceivedDatagram {
    QByteArray data;
    QHostAddress sender;
};

// The listener: bound to the IPv4 wildcard address on the multicast port (address reuse on, port reuse
// off), member of the group on each joined interface, multicast loopback off, hop limit 1.
class ListenerSocket : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Failures of bind and join throw std::runtime_error.
    virtual void bind(quint16 port) = 0;
    virtual void join(const QHostAddress& group, const MulticastInterface& interface) = 0;
    virtual void limitToLink() = 0;
    // Every datagram waiting now; a read error throws std::runtime_error.
    virtual std::vector<ReceivedDatagram> readPending() = 0;
    virtual void close() = 0;

signals:
    void readyRead();
    void failed(const QString& error);
};

class MulticastSocketFactory {
public:
    virtual ~MulticastSocketFactory() = default;
    virtual std::unique_ptr<AnnouncementSocket> createAnnouncementSocket() = 0;
    virtual std::unique_ptr<ListenerSocket> createListenerSocket() = 0;
};
