#pragma once

#include "core/channel/ChannelReply.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <qcoro/qcorotask.h>

// A named in-process method channel between App and the host. The host installs the handler; App calls
// methods with map arguments. The handler answers through `respond`, once, on any later turn of the
// event loop; the caller always receives the reply through the event loop, never inside invoke().
class MethodChannel {
public:
    using Respond = std::function<void(ChannelReply)>;
    using Handler = std::function<void(const QString& method, const QVariantMap& arguments, Respond respond)>;

    static constexpr const char* hostChannelName = "vorelt.vistrela/macos";

    // The process-wide channel of that name.
    static MethodChannel& named(const QString& name);

    const QString& name() const { return name_; }

    // An empty handler makes every method "not implemented".
    void setHandler(Handler handler);

    QCoro::Task<ChannelReply> invoke(const QString& method, const QVariantMap& arguments = {});

    explicit MethodChannel(QString name);
    MethodChannel(const MethodChannel&) = delete;
    MethodChannel& operator=(const MethodChannel&) = delete;

private:
    QString name_;
    Handler handler_;
};
