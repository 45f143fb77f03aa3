#pragma once

#include "core/async/Lifetime.h"
#include "core/async/SerialChain.h"
#include "core/json/Json.h"
#include "gallery/session/GallerySessionState.h"
#include "gallery/session/SessionContext.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The source's side of steering the display's slideshow. Every press of the remote control comes here:
// the page moves at once where it can (several quick presses of next advance several slides before any
// reply), and the commands go to the display's command route one at a time, in the order they were
// pressed. The display's replies, and its refusals, bring the state it really shows.
class RemoteCommandQueue {
public:
    struct Dependencies {
        // What every part of the sessions reaches.
        SessionContext context;
        // A reply or a refusal of the display, merged into the session (throws JsonFormatError).
        std::function<void(const Json&)> applyReceiverState;
        // The display did not answer: marked unreachable, the give-up armed.
        std::function<void()> loseDisplay;
    };

    explicit RemoteCommandQueue(Dependencies dependencies);

    RemoteCommandQueue(const RemoteCommandQueue&) = delete;
    RemoteCommandQueue& operator=(const RemoteCommandQueue&) = delete;

    // The one entry of the remote control's presses: "next", "previous", "jump" (value: the position),
    // "shuffle", "playing", "loop", "fullscreen" (value: the wanted flag), "toggleControls" (no value),
    // "interval" (value: seconds) and "transition" (value: the type's name). Nothing happens without an
    // outgoing session, while its display is unreachable or may not be steered, and, while a shuffle is
    // on its way, for the commands that depend on the play order. Completes once the command has been
    // handled; fails only when its reply could not be read.
    QCoro::Task<> remoteCommand(QString action, Json value);
    // Shows an option change on the page before the display confirms it; the revision stays the display's.
    void applyCommandLocally(const QString& action, const Json& value);
    // Sends the command after every one queued before it, as long as the session it was queued for is
    // still the outgoing one. A failed command does not hold up those behind it.
    QCoro::Task<> queueRemoteCommand(QString action, Json value, std::optional<int> itemIndex);
    // POSTs the command to the display and merges its reply; a refusal with a body is merged too, since
    // it carries the display's state, while a display that gives no answer is marked unreachable.
    QCoro::Task<> sendRemoteCommand(QString action, Json value, std::optional<int> itemIndex);

    // The display's play order changed: positions aimed at in the old one mean other pictures now.
    void forgetPendingPosition() { pendingIndex_.reset(); }
    // The last session's end: nothing of its navigation is on its way any more.
    void forget();

    // {"action", "value" (null when absent), "itemIndex" (only when given)}, in this order.
    static Json commandBody(const QString& action, const Json& value, std::optional<int> itemIndex);

private:
    QCoro::Task<> navigate(OutgoingGallerySession session, QString action, Json value);
    QCoro::Task<> requestShuffle(OutgoingGallerySession session, QString action, Json value);
    // The chain's step: `guard` is checked before `queue` is touched, since a step may start after the
    // controller is gone.
    static QCoro::Task<> sendIfCurrent(RemoteCommandQueue* queue, Lifetime::Guard guard,
                                       std::optional<QString> sessionId, QString action, Json value,
                                       std::optional<int> itemIndex);
    const std::optional<OutgoingGallerySession>& outgoing() const;
    // Publishes the outgoing session with its optimistic position, a local edit or the shuffle flag.
    void publishOutgoing(OutgoingGallerySession session);
    bool outgoingIs(const QString& sessionId) const;

    Dependencies dependencies_;
    // The position the navigation sent so far aims at, and how many of those commands are on their way.
    std::optional<int> pendingIndex_;
    int pendingCommands_ = 0;
    // Shared with the steps it runs: the chain must outlive them.
    std::shared_ptr<SerialChain> chain_ = std::make_shared<SerialChain>();
    Lifetime lifetime_;
};
