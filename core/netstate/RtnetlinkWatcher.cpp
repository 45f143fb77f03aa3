/*
 * Subscribes a netlink socket to link and IPv4 address notices and lets Qt's event loop call
 * readPending() when it becomes readable. Each call drains the socket and emits changed() at most
 * once, however many datagrams were waiting.
 */
#include "core/netstate/RtnetlinkWatcher.h"

#include "core/netstate/RtnetlinkEvent.h"

#include <QByteArray>
#include <cerrno>
#include <cstring>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

RtnetlinkWatcher::RtnetlinkWatcher(QObject* parent)
    : ConnectivityWatcher(parent) {
    // Non-blocking mode is what lets the drain loop end: on an empty socket recvfrom fails with
    // EAGAIN instead of stalling the event loop.
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0) {
        logger_.warning(QStringLiteral("Failed to watch network changes"), errnoText(errno));
        return;
    }
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) < 0) {
        // Logged before close(), which may overwrite errno.
        logger_.warning(QStringLiteral("Failed to watch network changes"), errnoText(errno));
        ::close(fd);
        return;
    }
    // Set only after bind succeeded, so isOpen() means subscribed and the destructor closes
    // nothing it does not own.
    socket_ = fd;
    notifier_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readPending(); });
}

RtnetlinkWatcher::~RtnetlinkWatcher() {
    // The notifier goes before the descriptor is closed, so it never watches a number that is
    // closed or already reused.
    notifier_.reset();
    if (socket_ >= 0)
        ::close(socket_);
}

void RtnetlinkWatcher::readPending() {
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    bool relevant = false;
    while (true) {
        sockaddr_nl sender{};
        socklen_t senderLength = sizeof(sender);
        const ssize_t received = ::recvfrom(socket_, buffer.data(), static_cast<size_t>(buffer.size()), 0,
                                            reinterpret_cast<sockaddr*>(&sender), &senderLength);
        if (received < 0) {
            if (errno == EINTR)
                continue;
            // The kernel dropped notifications because we fell behind: something changed.
            if (errno == ENOBUFS) {
                relevant = true;
                continue;
            }
            // Other errors, normally EAGAIN once the socket is empty, end the drain.
            break;
        }
        // Any process may send to this socket; only the kernel speaks for the network configuration.
        if (senderLength != sizeof(sender) || sender.nl_pid != 0)
            continue;
        if (!parseRtnetlinkMessages(QByteArrayView(buffer.constData(), received)).empty())
            relevant = true;
    }
    if (relevant)
        emit changed();
}
