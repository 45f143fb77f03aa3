#pragma once

#include "core/channel/MethodChannel.h"

#include <functional>

class BookmarkStore;
class GalleryPhotoPicker;
class GalleryRenditionMaker;
class LaunchAtLoginEntry;

// The parts that do the work of the channel's methods; they outlive the handler.
struct HostChannelParts {
    std::function<bool()> isAppWindowOnTop;
    const LaunchAtLoginEntry& launchAtLogin;
    GalleryPhotoPicker& photoPicker;
    BookmarkStore& bookmarks;
    GalleryRenditionMaker& renditions;
};

// Answers App's calls on the host channel, exactly once each: the seven methods by their exact names,
// any other name (also one that differs only in letter case) "not implemented".
class HostChannelHandler {
public:
    explicit HostChannelHandler(HostChannelParts parts);

    void handle(const QString& method, const QVariantMap& arguments, const MethodChannel::Respond& respond);

    static QString renditionArgumentsMessage();
    static QString enableArgumentMessage();

private:
    ChannelReply launchAtLoginEnable(const QVariantMap& arguments);
    void pickGalleryPhotos(const QVariantMap& arguments, const MethodChannel::Respond& respond);
    ChannelReply resolveSecurityScopedBookmark(const QVariantMap& arguments);
    ChannelReply stopSecurityScopedBookmarkAccess(const QVariantMap& arguments);
    void createGalleryRendition(const QVariantMap& arguments, const MethodChannel::Respond& respond);

    HostChannelParts parts_;
};
