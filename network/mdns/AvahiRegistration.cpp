/*
 * Publishes one service through an Avahi entry group, renaming it when its name is taken. start()
 * fills and commits the group, then waits on a shared PendingStart until the group is established,
 * fails or is stopped, or the time limit passes. Collisions found while adding are handled in
 * publish(), later ones in renameAndPublish(). Failures go to a waiting start() if there is one,
 * otherwise out as the failed signal. group_ tells queued work whether its group is still the
 * current one.
 */
#include "network/mdns/AvahiRegistration.h"

#include "network/mdns/AvahiText.h"

#include <QMetaObject>
#include <QTimer>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

namespace {

// Avahi refuses to take a name forever; a handful of alternatives is plenty for one host.
constexpr int maxLocalRenames = 20;

DnsSdError streamFailure(int avahiError) {
    return DnsSdError(DnsSdError::Kind::StreamFailure, avahiErrorText(avahiError));
}

// The caller frees the list. No attributes give null, which is Avahi's empty list. For a=1, b=2
// the loop first makes a list of b=2, then puts a=1 in front of it.
AvahiStringList* toStringList(const TxtAttributes& txt) {
    AvahiStringList* list = nullptr;
    // Avahi prepends: adding from the last attribute to the first publishes them in their own order.
    for (auto entry = txt.rbegin(); entry != txt.rend(); ++entry)
        list = avahi_string_list_add_pair(list, entry->first.toUtf8().constData(),
                                          entry->second.toUtf8().constData());
    return list;
}

} // namespace

struct AvahiRegistrationCallbacks {
    static void onGroupState(AvahiEntryGroup* group, AvahiEntryGroupState state, void* self) {
        static_cast<AvahiRegistration*>(self)->handleGroupState(group, state);
    }
};

AvahiRegistration::AvahiRegistration(AvahiClientConnection& connection, std::shared_ptr<Clock> clock,
                                     QString name, QString type, int port, TxtAttributes txt)
    : connection_(&connection)
    , clock_(std::move(clock))
    , name_(std::move(name))
    , type_(std::move(type))
    , port_(port)
    , txt_(std::move(txt)) {
    connect(&connection, &AvahiClientConnection::clientReleasing, this,
            &AvahiRegistration::onClientReleasing);
}

AvahiRegistration::~AvahiRegistration() {
    freeGroup();
    // A start still waiting hears of the end on the next turn, once this object is gone.
    if (std::shared_ptr<PendingStart> pending = std::move(pendingStart_)) {
        // The timer has no context object, so it fires although the registration is gone; the
        // lambda's own reference keeps the shared state alive until then.
        QTimer::singleShot(0, [pending] {
            pending->failure.emplace(DnsSdError::Kind::StreamFailure, QStringLiteral("Registration ended"));
            pending->done.complete();
        });
    }
}

QCoro::Task<> AvahiRegistration::start() {
    AvahiClient* client = AvahiClientConnection::requireUsableClient(connection_);
    AvahiEntryGroup* group = avahi_entry_group_new(client, &AvahiRegistrationCallbacks::onGroupState, this);
    if (group == nullptr)
        throw streamFailure(avahi_client_errno(client));
    group_ = group;
    try {
        // A failed publish must not leave a half-filled group behind, so the group is freed before
        // the error goes on to the caller.
        publish(group);
    } catch (...) {
        freeGroup();
        throw;
    }
    auto pending = std::make_shared<PendingStart>();
    pendingStart_ = pending;
    std::unique_ptr<ClockTimer> bound = clock_->createTimer();
    QPointer<AvahiRegistration> self(this);
    connect(bound.get(), &ClockTimer::timeout, this, [self, pending] {
        // The daemon is still probing the name (or its own host name): the service goes on registering.
        if (self && self->pendingStart_ == pending)
            self->finishStart(std::nullopt);
    });
    // When the time runs out, start() succeeds without a confirmed name. A later collision still
    // renames the service, and a later failure is emitted as failed.
    bound->start(confirmationWait);
    // The registration may have been destroyed during this wait, so the code after it uses only
    // locals and no members.
    co_await pending->done.wait();
    if (pending->failure)
        throw *pending->failure;
}

// A start() still waiting returns without an error, so its normal return does not prove that the
// service is published. Setting stopped_ first keeps queued collisions and failures silent.
void AvahiRegistration::stop() {
    stopped_ = true;
    freeGroup();
    finishStart(std::nullopt);
}

void AvahiRegistration::handleGroupState(AvahiEntryGroup* group, int state) {
    switch (state) {
    case AVAHI_ENTRY_GROUP_ESTABLISHED:
        // Also reached when a renamed group is established after start() has returned; nothing is
        // pending then and the call has no effect.
        finishStart(std::nullopt);
        break;
    case AVAHI_ENTRY_GROUP_COLLISION:
        // Avahi's callbacks may not reset or free their group from inside; the rename waits a turn.
        QMetaObject::invokeMethod(
            this,
            [this, group] {
                // The group may have been freed since the call was queued. The bare `this` is
                // enough, as Qt drops a queued call whose context object is destroyed.
                if (group_ == group && !stopped_)
                    renameAndPublish(group);
            },
            Qt::QueuedConnection);
        break;
    case AVAHI_ENTRY_GROUP_FAILURE: {
        // Read now, because the client's last error may be a different one by the time the queued
        // call runs.
        const DnsSdError error = streamFailure(avahi_client_errno(avahi_entry_group_get_client(group)));
        QMetaObject::invokeMethod(
            this,
            [this, group, error] {
                if (group_ == group)
                    failRunning(error);
            },
            Qt::QueuedConnection);
        break;
    }
    // The uncommitted and registering states are steps on the way and settle nothing.
    default:
        break;
    }
}

void AvahiRegistration::publish(AvahiEntryGroup* group) {
    AvahiStringList* txt = toStringList(txt_);
    // Starts as a collision only to enter the loop. The name is tried once as it is and up to 20
    // times renamed: "Desk" becomes "Desk #2", then "Desk #3". If the last try collides too, the
    // collision is thrown as the error.
    int result = AVAHI_ERR_COLLISION;
    for (int attempt = 0; attempt <= maxLocalRenames && result == AVAHI_ERR_COLLISION; ++attempt) {
        result = avahi_entry_group_add_service_strlst(group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                      static_cast<AvahiPublishFlags>(0),
                                                      name_.toUtf8().constData(), type_.toUtf8().constData(),
                                                      nullptr, nullptr, static_cast<uint16_t>(port_), txt);
        if (result == AVAHI_ERR_COLLISION) {
            // Another program on this host holds the name already.
            char* alternative = avahi_alternative_service_name(name_.toUtf8().constData());
            name_ = QString::fromUtf8(alternative);
            avahi_free(alternative);
            emit nameConflict(name_);
        }
    }
    // Freed ahead of both checks, so that neither throw leaks the list.
    avahi_string_list_free(txt);
    if (result < 0)
        throw streamFailure(result);
    // Nothing is announced before the commit. Its return value covers the request only; whether
    // the name holds is learned from handleGroupState.
    result = avahi_entry_group_commit(group);
    if (result < 0)
        throw streamFailure(result);
}

void AvahiRegistration::renameAndPublish(AvahiEntryGroup* group) {
    char* alternative = avahi_alternative_service_name(name_.toUtf8().constData());
    name_ = QString::fromUtf8(alternative);
    avahi_free(alternative);
    // Empties the group but keeps it; without this, publish() would add the new name beside the
    // old entry.
    avahi_entry_group_reset(group);
    emit nameConflict(name_);
    try {
        publish(group);
    } catch (const DnsSdError& error) {
        failRunning(error);
    }
}

void AvahiRegistration::finishStart(std::optional<DnsSdError> failure) {
    // Taking the pointer out first lets a start be settled only once; whoever comes second finds
    // null and returns.
    std::shared_ptr<PendingStart> pending = std::move(pendingStart_);
    if (!pending)
        return;
    // Stored before completing, as the resumed start() reads it to decide whether to throw.
    pending->failure = std::move(failure);
    pending->done.complete();
}

// An error is delivered once: thrown from a waiting start(), or emitted as failed, or dropped
// after stop().
void AvahiRegistration::failRunning(const DnsSdError& error) {
    freeGroup();
    if (pendingStart_) {
        finishStart(error);
        return;
    }
    if (!stopped_)
        emit failed(error);
}

void AvahiRegistration::onClientReleasing(bool shuttingDown) {
    if (group_ == nullptr)
        return;
    // The client frees its groups itself; ours must not be freed a second time.
    group_ = nullptr;
    if (shuttingDown)
        return;
    const QString reason = connection_ ? connection_->unavailableReason() : QString();
    // group_ is already null here, so the freeGroup() inside failRunning() leaves the client's
    // group alone.
    failRunning(DnsSdError(DnsSdError::Kind::StreamFailure, reason));
}

void AvahiRegistration::freeGroup() {
    if (group_ == nullptr)
        return;
    AvahiEntryGroup* group = group_;
    group_ = nullptr;
    avahi_entry_group_free(group);
}
