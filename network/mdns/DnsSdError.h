#pragma once

#include <QString>
#include <stdexcept>

// A failure of the DNS-SD service. A resolve failure concerns one service and leaves browsing running;
// a stream failure ends the browse or the registration it came from.
class DnsSdError : public std::runtime_error {
public:
    enum class Kind { ResolveFailure, StreamFailure };

    DnsSdError(Kind kind, const QString& message)
        : std::runtime_error(message.toStdString())
        , kind_(kind) {}

    Kind kind() const { return kind_; }
    QString message() const { return QString::fromStdString(what()); }

private:
    Kind kind_;
};
