/*
 * Builds the parts, then the handler that refers to them, and keeps it registered on the host
 * channel while this object lives. The class declares the handler last, so it is constructed after
 * the parts and destroyed before them.
 */
#include "host/HostChannelService.h"

#include "core/channel/MethodChannel.h"
#include "host/FileSelectionDialog.h"

HostChannelService::HostChannelService(std::function<bool()> isAppWindowOnTop,
                                       std::unique_ptr<FileSelectionDialog> dialog)
    : photoPicker_(std::move(dialog))
    , launchAtLogin_(LaunchAtLoginEntry::forThisProgram())
    , handler_(HostChannelParts{std::move(isAppWindowOnTop), launchAtLogin_, photoPicker_, bookmarks_,
                                renditions_}) {
    MethodChannel::named(MethodChannel::hostChannelName)
        .setHandler([this](const QString& method, const QVariantMap& arguments,
                           MethodChannel::Respond respond) { handler_.handle(method, arguments, respond); });
}

HostChannelService::~HostChannelService() {
    // The registered lambda captures this, so it is removed before any member is destroyed.
    MethodChannel::named(MethodChannel::hostChannelName).setHandler({});
}
