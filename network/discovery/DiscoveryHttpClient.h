#pragma once

#include "core/state/Lazy.h"
#include "network/records/Device.h"
#include "network/records/RegisterDto.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The two requests that confirm a peer over TLS: GET info (the light probe of scans, heartbeats and the
// address entry) and POST hello (the introduction of a peer that announced itself; it learns about this
// device from the body). An answer counts only when it names the fingerprint the caller expected and
// the certificate of the very connection that carried it; anything else gives nothing. Neither request
// throws. The server state and the settings are read at call time.
struct ApiClients;
class EndpointFingerprintCache;
class NetworkLogNotifier;
class ServerService;
class SettingsNotifier;
struct DeviceInfo;

class DiscoveryHttpClient {
public:
    struct Dependencies {
        // This device's certificate fingerprint: the "deviceId" of every probe and the one of its record.
        QString ownFingerprint;
        // The running server's alias and port, for the hello body and an announcing probe; it reaches
        // the registry, which sends through this client.
        Lazy<ServerService> server;
        // The alias and port of the settings while the server is stopped.
        std::shared_ptr<SettingsNotifier> settings;
        // This computer's kind and model, in the hello body.
        std::shared_ptr<const DeviceInfo> device;
        // Where an expected fingerprint is registered before a request.
        std::shared_ptr<EndpointFingerprintCache> fingerprints;
        // The probe client, which sends both requests.
        std::shared_ptr<ApiClients> clients;
        // Where a hello and a refused answer are told.
        std::shared_ptr<NetworkLogNotifier> networkLog;
    };

    explicit DiscoveryHttpClient(Dependencies dependencies);

    // With `announce` the peer is asked to introduce itself back ("announce" and, while the server
    // runs, its "port").
    QCoro::Task<std::optional<Device>> getInfo(bool announce, QString ip, int port,
                                               std::optional<QString> expectedFingerprint = std::nullopt);
    QCoro::Task<std::optional<Device>> hello(std::optional<QString> expectedFingerprint, QString ip,
                                             int port);

    // Whether the record's fingerprint is the one of the certificate that the connection carrying the
    // record presented (in any letter case); logs a mismatch. Nothing observed fails: a record never
    // speaks for a certificate nobody saw.
    static bool checkTlsFingerprint(NetworkLogNotifier& log, const QString& ip, int port,
                                    const QString& recordFingerprint, const QString& observedFingerprint);

    // The hello body: the running server's alias and port, else those of the settings.
    RegisterDto ownRegisterDto() const;

private:
    // The peer's device when the record names the expected fingerprint and the observed certificate.
    static std::optional<Device> acceptRecord(NetworkLogNotifier& log, const QString& ip, int port,
                                              const RegisterDto& record,
                                              const std::optional<QString>& expectedFingerprint,
                                              const QString& observedFingerprint);
    void addLog(const QString& text) const;

    Dependencies dependencies_;
};
