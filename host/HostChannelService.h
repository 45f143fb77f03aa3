#pragma once

#include "host/BookmarkStore.h"
#include "host/GalleryPhotoPicker.h"
#include "host/GalleryRenditionMaker.h"
#include "host/HostChannelHandler.h"
#include "host/LaunchAtLoginEntry.h"

#include <functional>
#include <memory>

class FileSelectionDialog;

// The host's side of App's host channel while it lives: the photo picker over the given file dialog, the
// folder bookmarks, the display renditions and the login item, answering every call on the channel.
class HostChannelService {
public:
    HostChannelService(std::function<bool()> isAppWindowOnTop, std::unique_ptr<FileSelectionDialog> dialog);
    // The channel answers nothing once its parts are gone.
    ~HostChannelService();
    HostChannelService(const HostChannelService&) = delete;
    HostChannelService& operator=(const HostChannelService&) = delete;

private:
    BookmarkStore bookmarks_;
    GalleryRenditionMaker renditions_;
    GalleryPhotoPicker photoPicker_;
    const LaunchAtLoginEntry launchAtLogin_;
    HostChannelHandler handler_;
};
