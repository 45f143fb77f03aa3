#pragma once

#include "core/async/Clock.h"
#include "core/async/Completion.h"
#include "core/async/Lifetime.h"
#include "core/async/SerialChain.h"
#include "core/async/SignalSubscription.h"
#include "core/logging/Logger.h"
#include "core/state/Lazy.h"
#include "network/mdns/MdnsContext.h"
#include "network/mdns/ResolvedServiceRecord.h"
#include "network/records/Device.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class DiscoveryProbes;
class NearbyDevicesNotifier;

// Browses for other installations' DNS-SD services and confirms each by an introduction that must
// present the advertised fingerprint. Starts and stops are queued; every stop begins a new generation
// and every start or stop a new run, so work of an older one drops its results. A failed browse is
// retried after 1, 2 and 4 s. Nothing here fails to its callers.
class MdnsBrowsing : public QObject {
    Q_OBJECT
public:
    static constexpr int maxRetries = 3;
    // A browse that ran this long before it failed starts a new series of retries.
    static constexpr std::chrono::seconds retryResetAge{60};

    struct Dependencies {
        MdnsContext context;
        // The devices known already, whose endpoints need no introduction, and where a service's
        // presence and loss are noted.
        Lazy<NearbyDevicesNotifier> registry;
        // The introduction that confirms an endpoint.
        Lazy<DiscoveryProbes> probes;
        // The retry delays.
        std::shared_ptr<Clock> clock;
    };

    explicit MdnsBrowsing(Dependencies dependencies, QObject* parent = nullptr);
    ~MdnsBrowsing() override;

    // (Re)starts browsing for the current generation; completes when the queued start has run.
    QCoro::Task<> startBrowse();
    // Stops browsing and makes all scheduled browse work obsolete; completes when the queued stop has run.
    QCoro::Task<> stopBrowse();
    // The daemon came back: starts again when browsing was asked for and no browser runs.
    void resumeAfterDaemonReturn();

    // The ip of the registry device with this fingerprint, letter case aside.
    std::optional<QString> knownIpFor(const std::optional<QString>& fingerprint) const;

    bool isBrowsing() const { return browser_ != nullptr; }
    bool isRetryScheduled() const { return retryTimer_ != nullptr; }
    int retryCount() const { return retryCount_; }
    const std::map<QString, ResolvedServiceRecord>& resolvedServices() const { return resolvedServices_; }

signals:
    // Browsing was asked for but the daemon cannot be reached.
    void daemonUnavailable();

private:
    struct Run {
        int generation;
        int run;
        QString own;
        DnsSdBrowser* browser;
    };

    QCoro::Task<> enqueueBrowseOperation(std::function<QCoro::Task<>()> operation);
    // Queues a start that happens only while `generation` is current and no browser runs.
    QCoro::Task<> enqueueStartIfCurrent(int generation);
    QCoro::Task<> startIfCurrent(int generation);
    QCoro::Task<> startBrowseNow();
    void stopBrowseNow();
    void scheduleBrowseRecovery(int generation);
    void recoverBrowse(int generation, DnsSdBrowser* browser);
    void onBrowseError(const DnsSdError& error, const Run& run);
    bool isCurrent(const Run& run) const;
    QCoro::Task<> resolveService(QPointer<DnsSdBrowser> browser, DnsSdService service);
    QCoro::Task<> onServiceResolved(DnsSdService service, QString own, int run);
    QCoro::Task<> verifyEndpoints(DnsSdService service, std::optional<QString> fingerprint, int run);
    void recordVerifiedService(const DnsSdService& service, const Device& device,
                               const std::optional<QString>& fingerprint, bool usingKnownEndpoint);
    void onServiceLost(const DnsSdService& service, int run);
    std::optional<Device> knownDevice(const std::optional<QString>& fingerprint, int port,
                                      const QStringList& candidates) const;

    Dependencies dependencies_;
    Logger logger_{QStringLiteral("Mdns")};

    int browseGeneration_ = 0;
    int browseRun_ = 0;
    int retryCount_ = 0;
    std::unique_ptr<ClockTimer> retryTimer_;
    std::unique_ptr<DnsSdBrowser> browser_;
    SignalSubscription browseSubscription_;
    std::optional<std::chrono::milliseconds> browseStartedAt_;
    SerialChain browseChain_;
    std::map<QString, ResolvedServiceRecord> resolvedServices_;
    std::map<QString, std::shared_ptr<Completion>> verifications_;
    // Set by startBrowse, cleared by stopBrowse: whether the daemon's return should start a browse.
    bool browseWanted_ = false;
    Lifetime lifetime_;
};
