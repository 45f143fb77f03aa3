#pragma once

#include <QStringList>

// This computer's private IPv4 addresses, best first, and whether they have been read yet.
struct NetworkState {
    QStringList localIps;
    bool initialized = false;

    bool operator==(const NetworkState&) const = default;

    NetworkState withLocalIps(QStringList value) const {
        NetworkState copy = *this;
        copy.localIps = std::move(value);
        return copy;
    }
    NetworkState withInitialized(bool value) const {
        NetworkState copy = *this;
        copy.initialized = value;
        return copy;
    }

    QString toString() const;
};
