#pragma once

#include "network/multicast/MulticastInterface.h"

// The interfaces as the operating system lists them now.
class SystemNetworkInterfaceSource : public NetworkInterfaceSource {
public:
    QList<MulticastInterface> interfaces() const override;
};
