#pragma once

#include <QString>
#include <QVariant>

// The answer to one channel call: a value (maps, lists, booleans, bytes), an error with a code, or
// "not implemented" for a method the other side does not know.
struct ChannelReply {
    enum class Kind { Success, Error, NotImplemented };

    Kind kind = Kind::NotImplemented;
    QVariant value;
    QString code;
    QString message;

    static ChannelReply success(QVariant value = {}) { return {Kind::Success, std::move(value), {}, {}}; }
    static ChannelReply error(QString code, QString message = {}) {
        return {Kind::Error, {}, std::move(code), std::move(message)};
    }
    static ChannelReply notImplemented() { return {Kind::NotImplemented, {}, {}, {}}; }

    bool operator==(const ChannelReply&) const = default;
};
