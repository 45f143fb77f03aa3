#pragma once

#include <QUrl>
#include <stdexcept>
#include <string>

// The server did not answer its own probe; carries the probed address.
class ServerReadinessError : public std::runtime_error {
public:
    ServerReadinessError(const std::string& message, QUrl uri)
        : std::runtime_error(message)
        , uri_(std::move(uri)) {}

    const QUrl& uri() const { return uri_; }

private:
    QUrl uri_;
};
