#pragma once

#include <exception>
#include <stdexcept>
#include <string>

// The pairing answer cannot be used: it was empty, unreadable, or came from another device.
class PairingResponseError : public std::runtime_error {
public:
    explicit PairingResponseError(const std::string& message)
        : std::runtime_error(message) {}
};

// How a pairing handshake failed, in the terms the user is told.
struct PairingFailure {
    enum class Kind {
        // 403: the peer's user declined, or did not answer in time.
        Declined,
        // 409: the peer waits for the answer to another pairing request.
        Busy,
        // 429: the peer asks to wait for its user.
        WaitingForApproval,
        // No connection, or none within the connect time-out: the peer may be gone.
        Unreachable,
        // Another status, or a send or receive time-out (status -1).
        HttpFailure,
        // An empty or unreadable answer, or one from another certificate than the paired one.
        InvalidResponse,
    };

    Kind kind = Kind::InvalidResponse;
    int status = -1;

    bool operator==(const PairingFailure&) const = default;

    static PairingFailure of(const std::exception_ptr& error);
};
