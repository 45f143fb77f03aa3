#pragma once

#include "network/mdns/DnsSdBackend.h"

#include <QObject>
#include <QStringList>
#include <memory>

// The lab commands that drive the DNS-SD backend directly:
//   dnssd-advertise <name> <type> <port> [key=value ...]   -> registered | register-failed | conflict
//   dnssd-stop-advertise
//   dnssd-browse <type>     -> browsing | browse-failed; then found, resolved, resolve-failed, lost,
//                               browse-error (every found service is resolved at once)
//   dnssd-stop-browse
// and the event "dnssd-available <0|1>" whenever the daemon comes or goes.
class DnsSdCommands : public QObject {
    Q_OBJECT
public:
    explicit DnsSdCommands(std::unique_ptr<DnsSdBackend> backend, QObject* parent = nullptr);

    // Whether the command was one of these.
    bool handle(const QStringList& words);

private:
    void advertise(const QStringList& words);
    void browse(const QString& type);

    std::unique_ptr<DnsSdBackend> backend_;
    std::unique_ptr<DnsSdRegistration> registration_;
    std::unique_ptr<DnsSdBrowser> browser_;
};
