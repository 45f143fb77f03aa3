/*
 * Runs a real TLS handshake over loopback between a server with a generated self-signed identity
 * and a client that decides by certificate fingerprint. A test passes the fingerprint to expect
 * into connectAndRead and judges the outcome it returns. Server and client share one thread, so
 * both advance only while a signal spy spins the event loop.
 */
#include "core/identity/SecurityContextGenerator.h"
#include "core/identity/StoredSecurityContext.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <gtest/gtest.h>

namespace {

// Generated on the first call and then shared. The server's certificate and the hash the test
// expects must come from the same identity, and a new one on each call would never match.
const StoredSecurityContext& serverIdentity() {
    static const StoredSecurityContext identity = generateSecurityContext(QStringLiteral("Vistrela"));
    return identity;
}

// A client that accepts the server only when its certificate has the expected fingerprint, the way the
// program pins its peers: the chain of a self-signed certificate never verifies, the fingerprint decides.
class PinningClient : public QSslSocket {
public:
    explicit PinningClient(QString expectedFingerprint)
        : expected_(std::move(expectedFingerprint)) {
        // ignoreSslErrors has to be called while this signal is being handled. If the fingerprint
        // differs, the errors stand and the socket drops the connection. The expected text must be
        // lowercase hex without separators.
        connect(this, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
            const QString seen =
                QString::fromLatin1(peerCertificate().digest(QCryptographicHash::Sha1).toHex()).toLower();
            if (seen == expected_)
                ignoreSslErrors(errors);
        });
    }

private:
    QString expected_;
};

struct HandshakeOutcome {
    bool encrypted = false;
    QByteArray received;
    QString peerFingerprint;
};

HandshakeOutcome connectAndRead(const QString& expectedFingerprint) {
    const StoredSecurityContext& identity = serverIdentity();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(
        QSslCertificate(certificatePem(identity.certificate).toLatin1(), QSsl::Pem));
    configuration.setPrivateKey(
        QSslKey(rsaPrivateKeyPem(identity.privateKey).toLatin1(), QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey));
    // The server asks for no client certificate, as the client has none to present.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);

    QSslServer server;
    server.setSslConfiguration(configuration);
    // Takes connections until none is pending, since one signal may stand for several. The
    // accepted sockets belong to the server and go with it.
    QObject::connect(&server, &QSslServer::pendingConnectionAvailable, &server, [&server] {
        while (QTcpSocket* accepted = server.nextPendingConnection())
            accepted->write("hello");
    });
    // Port 0 lets the system choose a free port, so the client asks serverPort() after this call.
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));

    PinningClient client(expectedFingerprint);
    // The spies are attached before connecting, so neither signal can be missed.
    QSignalSpy encrypted(&client, &QSslSocket::encrypted);
    QSignalSpy disconnected(&client, &QSslSocket::disconnected);
    client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), server.serverPort());

    HandshakeOutcome outcome;
    // Either the handshake completes or the client drops the connection on the unexpected certificate.
    for (int turn = 0; turn < 200 && encrypted.isEmpty() && disconnected.isEmpty(); ++turn)
        encrypted.wait(100);
    outcome.encrypted = !encrypted.isEmpty();
    if (outcome.encrypted) {
        outcome.peerFingerprint =
            QString::fromLatin1(client.peerCertificate().digest(QCryptographicHash::Sha1).toHex());
        // The server's side needs the event loop to send, so the client waits by spinning it.
        QSignalSpy readable(&client, &QIODevice::readyRead);
        // Reads before waiting, as data may have arrived before the spy existed. TCP may split the
        // five bytes of "hello", so the pieces are gathered.
        for (int turn = 0; turn < 200 && outcome.received.size() < 5; ++turn) {
            outcome.received += client.readAll();
            if (outcome.received.size() < 5)
                readable.wait(100);
        }
    }
    return outcome;
}

TEST(SecurityTlsHandshakeTest, ClientPinningTheFingerprintCompletesTheHandshakeAndReadsData) {
    const HandshakeOutcome outcome = connectAndRead(serverIdentity().certificateHash);
    ASSERT_TRUE(outcome.encrypted);
    EXPECT_EQ(outcome.peerFingerprint, serverIdentity().certificateHash);
    EXPECT_EQ(outcome.received, QByteArray("hello"));
}

TEST(SecurityTlsHandshakeTest, ClientExpectingAnotherFingerprintRefusesTheServer) {
    // Forty characters is the length of a SHA-1 digest in hex.
    const HandshakeOutcome outcome = connectAndRead(QString(40, QLatin1Char('0')));
    EXPECT_FALSE(outcome.encrypted);
}

} // namespace
