#pragma once

#include <QList>
#include <QSslCipher>

// The cipher suites both ends of a peer connection offer: every TLS 1.3 suite, and for TLS 1.2 only
// those with an ephemeral elliptic-curve key exchange (forward secrecy) and an AEAD cipher. The static
// RSA, finite-field DH, CBC and pre-shared-key suites of TLS 1.2 are left out: no peer of ours needs them.
QList<QSslCipher> peerCipherSuites();
