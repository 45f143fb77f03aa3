#pragma once

#include <QString>
#include <exception>
#include <optional>

// Why a display did not take a session request, in the terms the user is told.
struct RemoteStartFailure {
    enum class Kind {
        // 401: the display does not know this source as paired.
        NotPaired,
        // 409 or "session-busy": the display shows another session.
        Busy,
        // 403 or "start-show-not-allowed": the display's user does not let this source start shows.
        NoPermission,
        // No connection, or none within the connect time-out: the display may be gone.
        Unreachable,
        // Any other status, or no answer for another reason (a send or receive time-out, a refused
        // certificate).
        HttpFailure,
        // The answer came but could not be used.
        Processing,
    };

    Kind kind = Kind::Processing;
    // The answer's status; none when no answer came.
    std::optional<int> status;
    // The answer's "code" when its body is an object that has one.
    std::optional<QString> code;

    bool operator==(const RemoteStartFailure&) const = default;

    bool isNetworkFailure() const { return kind != Kind::Processing; }
    // The display is told of the end only when it may hold the session: it sent no answer, or failed
    // on its side.
    bool notifiesDisplay() const { return isNetworkFailure() && (!status || *status >= 500); }

    // A cancelled request has no kind of its own here: the caller finds its session gone first.
    static RemoteStartFailure of(const std::exception_ptr& error);
};
