#pragma once

#include <QString>
#include <optional>

// What one request demands of the peer's certificate: a named fingerprint, or (for a first contact
// with a peer whose fingerprint is not known yet) to learn it. There is no default, so that every
// caller says which one it means.
class PeerPin {
public:
    // The peer must present this fingerprint (compared without regard to letter case).
    static PeerPin expect(const QString& fingerprint) { return PeerPin(fingerprint.toLower()); }
    // Any certificate the endpoint cache admits; the reply tells which one the peer presented.
    static PeerPin learn() { return PeerPin(std::nullopt); }

    bool isLearn() const { return !expected_.has_value(); }
    // Lower case; empty in learn mode.
    QString expectedFingerprint() const { return expected_.value_or(QString()); }

    bool operator==(const PeerPin&) const = default;

private:
    explicit PeerPin(std::optional<QString> expected)
        : expected_(std::move(expected)) {}

    std::optional<QString> expected_;
};
