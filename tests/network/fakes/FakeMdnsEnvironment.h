/*
 * Gives the mDNS code a scripted view of the program and keeps what that code reports back. A test
 * fills `answers` and `registry`, then reads `hellos`, `presence`, `lost` and `log`. An
 * introduction is recorded first, may then wait at a gate, and looks up its answer last, so the
 * table can still be changed while introductions are held.
 */
#pragma once

#include "core/async/Completion.h"
#include "network/mdns/MdnsEnvironment.h"

#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// The rest of the program as DNS-SD sees it: a registry of devices and an introduction that answers
// from a table (or waits until the test releases it).
class FakeMdnsEnvironment : public MdnsEnvironment {
public:
    struct HelloCall {
        QString ip;
        int port;
        std::optional<QString> expectedFingerprint;
    };

    QString ownFingerprint() const override { return own; }
    QString deviceName() const override { return name; }
    QStringList localIps() const override { return ips; }
    void addLog(const QString& line) override { log.append(line); }

    // The expected fingerprint is recorded but not compared with the device that answers.
    QCoro::Task<std::optional<Device>> hello(QString ip, int port,
                                             std::optional<QString> expectedFingerprint) override {
        hellos.push_back({ip, port, expectedFingerprint});
        if (holdHellos) {
            // releaseHellos() replaces helloGate, so each waiter keeps a share of the gate it
            // started on.
            std::shared_ptr<Completion> gate = helloGate;
            co_await gate->wait();
        }
        auto answer = answers.find(ip + QLatin1Char(':') + QString::number(port));
        if (answer == answers.end())
            co_return std::nullopt;
        // A copy: QCoro 0.8 moves from an lvalue of another type than the task's.
        co_return std::optional<Device>(answer->second);
    }
    // Letter case is ignored. An empty fingerprint matches nothing, not even a registered device
    // whose own fingerprint is empty.
    std::optional<Device> findByFingerprint(const QString& fingerprint) const override {
        for (const Device& device : registry) {
            if (!fingerprint.isEmpty() && device.fingerprint.toLower() == fingerprint.toLower())
                return device;
        }
        return std::nullopt;
    }
    void markMdnsPresence(const QString& fingerprint) override { presence.append(fingerprint); }
    void onMdnsLost(const QString& fingerprint, const QString& ip, int port) override {
        lost.append(fingerprint + QLatin1Char('@') + ip + QLatin1Char(':') + QString::number(port));
    }

    void releaseHellos() {
        std::shared_ptr<Completion> gate = std::move(helloGate);
        // The new gate is in place before the old one opens, so an introduction begun by a resumed
        // waiter waits for the next release while holdHellos is set.
        helloGate = std::make_shared<Completion>();
        gate->complete();
    }

    QString own = QStringLiteral("00112233445566778899aabbccddeeff00112233");
    QString name = QStringLiteral("Desk");
    QStringList ips{QStringLiteral("192.168.1.2")};
    QStringList log;
    std::vector<HelloCall> hellos;
    bool holdHellos = false;
    std::shared_ptr<Completion> helloGate = std::make_shared<Completion>();
    // "<ip>:<port>" -> the device that answers there.
    std::map<QString, Device> answers;
    std::vector<Device> registry;
    QStringList presence;
    QStringList lost;
};
