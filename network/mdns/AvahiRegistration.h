#pragma once

#include "core/async/Clock.h"
#include "core/async/Completion.h"
#include "network/mdns/AvahiClientConnection.h"
#include "network/mdns/DnsSdRegistration.h"
#include "network/mdns/DnsSdService.h"

#include <QPointer>
#include <memory>
#include <optional>

struct AvahiEntryGroup;

// A service published through an Avahi entry group. On a name conflict it takes the alternative name
// Avahi proposes ("Name #2", ...) and publishes again under it.
class AvahiRegistration : public DnsSdRegistration {
    Q_OBJECT
public:
    // How long start() waits for the daemon to confirm the name; later confirmations need no waiter.
    static constexpr std::chrono::milliseconds confirmationWait{5000};

    AvahiRegistration(AvahiClientConnection& connection, std::shared_ptr<Clock> clock, QString name,
                      QString type, int port, TxtAttributes txt);
    ~AvahiRegistration() override;

    QCoro::Task<> start() override;
    void stop() override;
    QString name() const override { return name_; }

private:
    struct PendingStart {
        Completion done;
        std::optional<DnsSdError> failure;
    };

    // Avahi's C callback, with Avahi's own types, lives in the source file.
    friend struct AvahiRegistrationCallbacks;

    void handleGroupState(AvahiEntryGroup* group, int state);
    // Adds the service under the current name (taking alternatives while the name is held locally)
    // and commits; throws DnsSdError.
    void publish(AvahiEntryGroup* group);
    void renameAndPublish(AvahiEntryGroup* group);
    void finishStart(std::optional<DnsSdError> failure);
    void failRunning(const DnsSdError& error);
    void onClientReleasing(bool shuttingDown);
    void freeGroup();

    QPointer<AvahiClientConnection> connection_;
    std::shared_ptr<Clock> clock_;
    QString name_;
    QString type_;
    int port_;
    TxtAttributes txt_;
    AvahiEntryGroup* group_ = nullptr;
    bool stopped_ = false;
    std::shared_ptr<PendingStart> pendingStart_;
};
