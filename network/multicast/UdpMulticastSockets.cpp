/*
 * Implements the announcement and listener sockets on top of `QUdpSocket`. An announcement socket
 * is bound first, then pointed at one interface after another and sent on. A listener is bound,
 * joined to the group on each interface and limited to the link, after which it forwards Qt's
 * signals and hands out waiting datagrams in batches. Failures reported by Qt or the system become
 * exceptions through `fail`, so callers need not check return codes.
 */
#include "network/multicast/UdpMulticastSockets.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <QVariant>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>

namespace {

[[noreturn]] void fail(const QString& what, const QString& reason) {
    throw std::runtime_error((what + QStringLiteral(": ") + reason).toStdString());
}

// With loopback off, what this socket sends is not delivered back to this host; a hop limit of 1
// keeps it from being forwarded by routers.
void limitToLink(QUdpSocket& socket) {
    socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, QVariant(0));
    socket.setSocketOption(QAbstractSocket::MulticastTtlOption, QVariant(1));
}

class UdpAnnouncementSocket : public AnnouncementSocket {
public:
    void bind() override {
        // Port 0 lets the system choose a free one. Binding has to come first, because it creates
        // the descriptor that the options and `setMulticastInterface` work on.
        if (!socket_.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
            fail(QStringLiteral("Cannot bind announcement socket"), socket_.errorString());
        limitToLink(socket_);
    }

    void setMulticastInterface(const QHostAddress& address) override {
        // By address, as the interface option takes it: Qt's own setter picks interfaces by index.
        in_addr raw{};
        raw.s_addr = htonl(address.toIPv4Address());
        if (::setsockopt(static_cast<int>(socket_.socketDescriptor()), IPPROTO_IP, IP_MULTICAST_IF, &raw,
                         sizeof raw) != 0)
            fail(QStringLiteral("Cannot choose interface ") + address.toString(),
                 QString::fromLocal8Bit(std::strerror(errno)));
    }

    qint64 send(const QByteArray& payload, const QHostAddress& group, quint16 port) override {
        const qint64 written = socket_.writeDatagram(payload, group, port);
        // Only a negative result is a failure here; the service compares the count with the
        // payload size itself.
        if (written < 0)
            fail(QStringLiteral("Send failed"), socket_.errorString());
        return written;
    }

    void close() override { socket_.close(); }

private:
    QUdpSocket socket_;
};

class UdpListenerSocket : public ListenerSocket {
public:
    UdpListenerSocket() {
        connect(&socket_, &QUdpSocket::readyRead, this, &ListenerSocket::readyRead);
        connect(&socket_, &QUdpSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError) { emit failed(socket_.errorString()); });
    }

    void bind(quint16 port) override {
        // Address reuse lets a restarted listener bind while the old socket lingers; no port sharing, so
        // two listeners of this program never split the datagrams between them.
        if (!socket_.bind(QHostAddress::AnyIPv4, port, QUdpSocket::ShareAddress))
            fail(QStringLiteral("Cannot bind port ") + QString::number(port), socket_.errorString());
    }

    void join(const QHostAddress& group, const MulticastInterface& interface) override {
        // Looked up again by name, since the record may come from the cached list and the
        // interface may have vanished since.
        const QNetworkInterface system = QNetworkInterface::interfaceFromName(interface.name);
        if (!system.isValid())
            fail(QStringLiteral("No interface ") + interface.name, QStringLiteral("gone"));
        if (!socket_.joinMulticastGroup(group, system))
            fail(QStringLiteral("Cannot join ") + group.toString(), socket_.errorString());
    }

    // The leading `::` is needed: inside the class the plain name finds this member, not the free
    // function.
    void limitToLink() override { ::limitToLink(socket_); }

    std::vector<ReceivedDatagram> readPending() override {
        std::vector<ReceivedDatagram> datagrams;
        // Read until nothing is pending, because Qt does not signal `readyRead` again for
        // datagrams left unread.
        while (socket_.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket_.receiveDatagram();
            // Throwing here also gives up the datagrams already collected in this call.
            if (!datagram.isValid())
                fail(QStringLiteral("Read failed"), socket_.errorString());
            datagrams.push_back({datagram.data(), datagram.senderAddress()});
        }
        return datagrams;
    }

    void close() override { socket_.close(); }

private:
    QUdpSocket socket_;
};

} // namespace

std::unique_ptr<AnnouncementSocket> UdpMulticastSocketFactory::createAnnouncementSocket() {
    return std::make_unique<UdpAnnouncementSocket>();
}

// Created without a QObject parent, so the unique pointer is the sole owner until the service
// hands the socket to `deleteLater`.
std::unique_ptr<ListenerSocket> UdpMulticastSocketFactory::createListenerSocket() {
    return std::make_unique<UdpListenerSocket>();
}
