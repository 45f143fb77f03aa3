#pragma once

#include "network/multicast/MulticastSockets.h"

// The sockets of the operating system, through QUdpSocket.
class UdpMulticastSocketFactory : public MulticastSocketFactory {
public:
    std::unique_ptr<AnnouncementSocket> createAnnouncementSocket() override;
    std::unique_ptr<ListenerSocket> createListenerSocket() override;
};
