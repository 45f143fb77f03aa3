#include "core/channel/MethodChannel.h"

#include "core/async/Completion.h"
#include "core/async/EventBoundary.h"

#include <QCoreApplication>
#include <atomic>
#include <map>
#include <memory>

namespace {

struct PendingCall {
    Completion done;
    ChannelReply reply;
    bool answered = false;
};

} // namespace

MethodChannel::MethodChannel(QString name)
    : name_(std::move(name)) {}

MethodChannel::~MethodChannel() {
    // Also lets go of whatever the handler holds of the host, before the host itself goes.
    *handler_ = {};
}

MethodChannel& MethodChannel::named(const QString& name) {
    static std::map<QString, std::unique_ptr<MethodChannel>> channels;
    std::unique_ptr<MethodChannel>& channel = channels[name];
    if (!channel)
        channel = std::make_unique<MethodChannel>(name);
    return *channel;
}

void MethodChannel::setHandler(Handler handler) {
    *handler_ = std::move(handler);
}

QCoro::Task<ChannelReply> MethodChannel::invoke(const QString& method, const QVariantMap& arguments) {
    return caller().invoke(method, arguments);
}

QCoro::Task<ChannelReply> MethodChannel::Caller::invoke(QString method, QVariantMap arguments) const {
    auto call = std::make_shared<PendingCall>();
    // Thread-safe: a handler may answer from a worker thread; the reply is handed over on the loop.
    auto answeredFlag = std::make_shared<std::atomic_bool>(false);
    Respond respond = [call, answeredFlag](ChannelReply reply) {
        if (answeredFlag->exchange(true))
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [call, reply = std::move(reply)]() mutable {
                call->reply = std::move(reply);
                call->answered = true;
                call->done.complete();
            },
            Qt::QueuedConnection);
    };
    // A copy: the handler may set another one, or the channel may go, while it runs.
    const Handler handler = *handler_;
    if (!handler) {
        respond(ChannelReply::notImplemented());
    } else {
        try {
            handler(method, arguments, respond);
        } catch (...) {
            respond(ChannelReply::error(QStringLiteral("handler-failed"), describeCurrentException()));
        }
    }
    co_await call->done.wait();
    co_return call->reply;
}
