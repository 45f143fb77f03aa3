#pragma once

#include "core/state/ProviderContainer.h"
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
// throws. The server state, the settings and the identity are read at call time.
class NetworkLogNotifier;

class DiscoveryHttpClient {
public:
    explicit DiscoveryHttpClient(ProviderContainer& container);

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
    QString ownFingerprint() const;
    // The peer's device when the record names the expected fingerprint and the observed certificate.
    static std::optional<Device> acceptRecord(NetworkLogNotifier& log, const QString& ip, int port,
                                              const RegisterDto& record,
                                              const std::optional<QString>& expectedFingerprint,
                                              const QString& observedFingerprint);
    void addLog(const QString& text) const;

    ProviderContainer& container_;
};

inline const Provider<DiscoveryHttpClient> discoveryHttpClientProvider{
    "discoveryHttpClientProvider",
    [](ProviderContainer& container) { return std::make_shared<DiscoveryHttpClient>(container); }};
