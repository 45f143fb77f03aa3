/*
 * Reads a named key and certificate from the compiled-in resources, derives the TLS identity and
 * fingerprint from them, and caches the result by name. Later requests for the same name return
 * the same object.
 */
#include "support/TestIdentity.h"

#include "core/identity/CertificateFingerprint.h"
#include "core/identity/PemText.h"

#include <QFile>
#include <QMap>
#include <memory>
#include <stdexcept>

namespace {

TestIdentity load(const QString& commonName) {
    TestIdentity identity;
    identity.privateKeyPem = TestIdentity::file(commonName + QStringLiteral(".key.pem"));
    identity.certificatePem = TestIdentity::file(commonName + QStringLiteral(".crt.pem"));
    identity.tls = TlsIdentity::fromPem(identity.privateKeyPem, identity.certificatePem);
    identity.fingerprint = fingerprintOf(identity.tls.certificate);
    return identity;
}

} // namespace

// The values are passed by position: private key, certificate, fingerprint. PEM is plain ASCII, so
// reading it as Latin-1 loses nothing.
StoredSecurityContext TestIdentity::stored() const {
    return StoredSecurityContext{pemBody(QString::fromLatin1(privateKeyPem)),
                                 pemBody(QString::fromLatin1(certificatePem)), fingerprint};
}

const TestIdentity& TestIdentity::named(const QString& commonName) {
    // The map holds pointers, so references handed out earlier stay valid as more names are added.
    // A name that fails to load throws before the insert and leaves no entry.
    static QMap<QString, std::shared_ptr<TestIdentity>> loaded;
    auto found = loaded.find(commonName);
    if (found == loaded.end())
        found = loaded.insert(commonName, std::make_shared<TestIdentity>(load(commonName)));
    return **found;
}

QByteArray TestIdentity::file(const QString& name) {
    QFile file(QStringLiteral(":/test-identities/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::invalid_argument("no test identity file " + name.toStdString());
    return file.readAll();
}
