#pragma once

#include "core/channel/MethodChannel.h"

class MainWindow;

// Answers App's calls on the host channel.
class HostChannelHandler {
public:
    explicit HostChannelHandler(MainWindow& window);

    void handle(const QString& method, const QVariantMap& arguments, const MethodChannel::Respond& respond);

private:
    MainWindow& window_;
};
