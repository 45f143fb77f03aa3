#pragma once

#include "core/channel/ChannelReply.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

// A named in-process method channel between App and the host. The host installs the handler; App calls
// methods with map arguments. The handler answers through `respond`, once, on any later turn of the
// event loop; the caller always receives the reply through the event loop, never inside invoke().
// A channel that goes drops its handler, and what its callers still hold answers "not implemented".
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

    // The calling end of the channel. It may outlive the channel: work that finishes after the host
    // went, such as a rendition made on a worker thread, then reaches nothing of the host.
    class Caller {
    public:
        QCoro::Task<ChannelReply> invoke(QString method, QVariantMap arguments = {}) const;

    private:
        friend class MethodChannel;
        explicit Caller(std::shared_ptr<const Handler> handler)
            : handler_(std::move(handler)) {}
        std::shared_ptr<const Handler> handler_;
    };

    Caller caller() const { return Caller(handler_); }
    QCoro::Task<ChannelReply> invoke(const QString& method, const QVariantMap& arguments = {});

    explicit MethodChannel(QString name);
    ~MethodChannel();
    MethodChannel(const MethodChannel&) = delete;
    MethodChannel& operator=(const MethodChannel&) = delete;

private:
    QString name_;
    // Shared with the callers, which see the handler set last, and none once the channel is gone.
    std::shared_ptr<Handler> handler_ = std::make_shared<Handler>();
};
