#pragma once

#include "core/channel/MethodChannel.h"

#include <QByteArray>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

// App's side of the host channel: one operation per method. An error or "not implemented" reply throws
// ChannelError; a missing reply value reads as the method's empty answer (false, empty list, ...). It
// holds the channel's calling end, so a client that outlives the channel gets "not implemented".
class HostChannelClient {
public:
    explicit HostChannelClient(MethodChannel& channel = MethodChannel::named(MethodChannel::hostChannelName));

    QCoro::Task<bool> isAppWindowOnTop();
    QCoro::Task<bool> launchAtLoginIsEnabled();
    QCoro::Task<> launchAtLoginEnable(bool enable);
    QCoro::Task<QVariantList> pickGalleryPhotos(const QStringList& allowedExtensions);
    QCoro::Task<QVariantMap> resolveSecurityScopedBookmark(const QString& bookmarkData);
    QCoro::Task<> stopSecurityScopedBookmarkAccess(const QString& path);
    QCoro::Task<QByteArray> createGalleryRendition(const QString& path, int maxEdge, int quality);

private:
    QCoro::Task<QVariant> call(const QString& method, const QVariantMap& arguments = {});

    MethodChannel::Caller channel_;
};
