#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

class LabPeer;

// A private network of namespaces made by scripts/test-netns for one test: hosts 10.200.0.1, .2, ...
// on one bridge, each with its own system bus and (when asked) its own avahi daemon. Removed again
// when the lab goes, even after a failed test.
class NetnsLab {
public:
    // Why no lab can be made on this machine (not root, no namespaces, a tool missing); none when one can.
    static std::optional<QString> unavailableReason();

    // Throws std::runtime_error with the script's output when the lab cannot be made.
    NetnsLab(int hosts, bool withAvahi);
    ~NetnsLab();

    NetnsLab(const NetnsLab&) = delete;
    NetnsLab& operator=(const NetnsLab&) = delete;

    static QString hostAddress(int host) { return QStringLiteral("10.200.0.%1").arg(host); }

    // The headless peer, started inside the host's namespace with a home folder of its own.
    std::unique_ptr<LabPeer> startPeer(int host) const;
    // Another program in the peer's place, with the same home folder.
    std::unique_ptr<LabPeer> startProgram(int host, const QString& program,
                                          const QStringList& arguments) const;
    // The home folder of the host's peer.
    QString homeOf(int host) const;
    void stopAvahi(int host) const;
    void startAvahi(int host) const;
    // Pulls the host's cable, as it were: its port on the switch goes down, and nothing reaches it or
    // leaves it until it is plugged in again.
    void unplug(int host) const;
    void plug(int host) const;

    const QString& path() const { return path_; }

private:
    static QString script();
    static void runScript(const QStringList& arguments);

    QTemporaryDir dir_;
    QString path_;
};
