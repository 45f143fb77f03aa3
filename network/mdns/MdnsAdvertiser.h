#pragma once

#include "core/async/Lifetime.h"
#include "core/async/SignalSubscription.h"
#include "core/logging/Logger.h"
#include "network/mdns/MdnsContext.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

class Completion;
class SettingsNotifier;

// This device's DNS-SD registration: "_vorelt-vistrela._tcp" on the server's port with the TXT
// attributes "v", "fp" and "ip4". Nothing here fails to its callers.
class MdnsAdvertiser : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        MdnsContext context;
        // The device name the service instance is named after.
        std::shared_ptr<SettingsNotifier> settings;
    };

    explicit MdnsAdvertiser(Dependencies dependencies, QObject* parent = nullptr);
    ~MdnsAdvertiser() override;

    // Registers unless a registration runs or is starting (then waits for that start).
    QCoro::Task<> advertise(int port);
    // Ends the registration, after a start in progress has ended.
    QCoro::Task<> stopAdvertising();
    // The daemon came back: registers again when advertising was asked for and nothing runs.
    void resumeAfterDaemonReturn();

    bool isAdvertising() const { return broadcast_ != nullptr; }

signals:
    // Advertising was asked for but the daemon cannot be reached.
    void daemonUnavailable();

private:
    QCoro::Task<> advertiseNow(int port);
    QCoro::Task<> stopNow();
    void onAdvertiseEvent(const QString& registeredName);
    void onAdvertiseError(const DnsSdError& error);
    static QCoro::Task<> runStart(QPointer<MdnsAdvertiser> self, std::shared_ptr<Completion> done, int port);

    Dependencies dependencies_;
    Logger logger_{QStringLiteral("Mdns")};
    std::unique_ptr<DnsSdRegistration> broadcast_;
    SignalSubscription broadcastSubscription_;
    std::shared_ptr<Completion> advertiseInFlight_;
    // The port of the last advertise() that no stopAdvertising() has ended.
    std::optional<int> wantedPort_;
    Lifetime lifetime_;
};
