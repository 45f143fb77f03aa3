#include "host/HostChannelHandler.h"

#include "host/MainWindow.h"

HostChannelHandler::HostChannelHandler(MainWindow& window)
    : window_(window) {}

void HostChannelHandler::handle(const QString& method, const QVariantMap& arguments,
                                const MethodChannel::Respond& respond) {
    Q_UNUSED(method);
    Q_UNUSED(arguments);
    Q_UNUSED(window_);
    respond(ChannelReply::notImplemented());
}
