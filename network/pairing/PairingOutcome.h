#pragma once

#include <QString>

// What became of a pairing this device asked for, as the user is to be told: what happened and the
// name the user knows the peer by (its edited alias, else its alias). The user interface words it.
struct PairingOutcome {
    enum class Kind {
        // The request went out.
        Sent,
        // The peer approved; it is stored as a paired favourite.
        Paired,
        // 403: the peer's user declined, or did not answer in time.
        Declined,
        // 409: the peer waits for the answer to another pairing request.
        Busy,
        // 429: the peer asks to wait for its user.
        WaitingForApproval,
        // No connection, though the device still answers its probe.
        NotPaired,
        // No connection, and the device no longer answers its probe.
        Offline,
        // Another HTTP status, or a send or receive time-out.
        HttpError,
        // An empty or unreadable answer, or one from another certificate than the paired one.
        InvalidResponse,
    };

    Kind kind = Kind::Sent;
    QString peerName;
    // The status of an HttpError; -1 when there was no reply.
    int status = -1;

    bool operator==(const PairingOutcome&) const = default;
};
