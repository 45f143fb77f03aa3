#pragma once

#include <QString>
#include <stdexcept>

// A failure a channel method answers with an error reply: its code ("invalid-arguments",
// "bookmark-resolve-failed", ...) and a message, never details.
class HostMethodError : public std::runtime_error {
public:
    HostMethodError(QString code, QString message)
        : std::runtime_error((code + QStringLiteral(": ") + message).toStdString())
        , code_(std::move(code))
        , message_(std::move(message)) {}

    const QString& code() const { return code_; }
    const QString& message() const { return message_; }

private:
    QString code_;
    QString message_;
};
