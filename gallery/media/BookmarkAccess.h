#pragma once

#include "core/channel/HostChannelClient.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// The host's bookmarks of picked files: a resolve says where the file is now and may start access to
// it; every started access is ended by one stop for the path the resolve gave.
class BookmarkAccess {
public:
    struct Resolved {
        QString path;
        // A renewed bookmark when the given one was stale, else the given one.
        QString bookmarkData;
        bool accessStarted = false;
        bool stale = false;

        bool operator==(const Resolved&) const = default;
    };

    explicit BookmarkAccess(HostChannelClient host);

    // None without a reply or without a path or bookmark in it (an access it started is stopped);
    // throws ChannelError for the host's errors, std::runtime_error when the path or bookmark is not a
    // text.
    QCoro::Task<std::optional<Resolved>> resolve(QString bookmarkData);
    QCoro::Task<> stop(QString path);

private:
    HostChannelClient host_;
};
