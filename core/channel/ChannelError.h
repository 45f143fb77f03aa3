/*
 * Carries a failed channel reply as an exception: what() gives one line for logs, while code,
 * message and flag stay readable apart. Code "denied" with message "no access" reads "denied: no
 * access"; an empty message leaves just "denied".
 */
#pragma once

#include <QString>
#include <stdexcept>

// A channel call that came back as an error or as "not implemented".
class ChannelError : public std::runtime_error {
public:
    // The base class is initialised before the members, so code and message are still intact when
    // the text is joined; the moves come after.
    ChannelError(QString code, QString message, bool notImplemented = false)
        : std::runtime_error((notImplemented
                                  ? QStringLiteral("not implemented")
                                  : code + (message.isEmpty() ? QString() : QStringLiteral(": ") + message))
                                 .toStdString())
        , code_(std::move(code))
        , message_(std::move(message))
        , notImplemented_(notImplemented) {}

    const QString& code() const { return code_; }
    const QString& message() const { return message_; }
    bool isNotImplemented() const { return notImplemented_; }

private:
    QString code_;
    QString message_;
    bool notImplemented_;
};
