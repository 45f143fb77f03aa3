/*
 * Answers probes and introductions from one table and measures how many probes overlap. Both kinds
 * of probe go through answer(), which counts the probe, waits at a gate if held, and then looks up
 * the device. Introductions have a gate of their own and are left out of the count. A test can
 * thus hold several probes, read mostRunning and then let them finish.
 */
#pragma once

#include "core/async/Completion.h"
#include "network/discovery/DiscoveryProbes.h"

#include <QStringList>
#include <map>
#include <memory>
#include <vector>

// Peers that answer probes and introductions from a table instead of the network. While `hold` is set
// the probes wait for release(), and while `holdHellos` is set the introductions wait for
// releaseHellos().
class FakeProbes : public DiscoveryProbes {
public:
    struct HelloCall {
        QString ip;
        int port;
        std::optional<QString> expectedFingerprint;
    };

    // Not a coroutine itself: it notes the address and hands on the task that answer() makes.
    QCoro::Task<std::optional<Device>> getInfo(QString ip, int port,
                                               std::optional<QString> expectedFingerprint) override {
        infoCalls.append(ip);

        return answer(ip, port, expectedFingerprint);
    }
    QCoro::Task<std::optional<Device>> probeAddress(QString ip, int port,
                                                    std::optional<QString> expectedFingerprint) override {
        addressCalls.append(ip);
        return answer(ip, port, expectedFingerprint);
    }
    QCoro::Task<std::optional<Device>> hello(QString ip, int port,
                                             std::optional<QString> expectedFingerprint) override {
        hellos.push_back({ip, port, expectedFingerprint});
        if (holdHellos) {
            std::shared_ptr<Completion> gate = helloGate_;
            co_await gate->wait();
        }
        co_return answerAt(ip, port);
    }

    void release() {
        std::shared_ptr<Completion> gate = std::move(gate_);
        // Probes already waiting keep the old gate. `hold` stays as it was, so while it is set
        // later probes wait for another release().
        gate_ = std::make_shared<Completion>();
        gate->complete();
    }
    void releaseHellos() {
        std::shared_ptr<Completion> gate = std::move(helloGate_);
        helloGate_ = std::make_shared<Completion>();
        gate->complete();
    }

    // "<ip>:<port>" -> the device that answers there.
    std::map<QString, Device> answers;
    QStringList infoCalls;
    QStringList addressCalls;
    QStringList expectations;
    std::vector<HelloCall> hellos;
    bool hold = false;
    bool holdHellos = false;
    int running = 0;
    int mostRunning = 0;

private:
    QCoro::Task<std::optional<Device>> answer(QString ip, int port,
                                              std::optional<QString> expectedFingerprint) {
        // A dash marks a probe without an expected fingerprint, which keeps one entry for each
        // probe.
        expectations.append(expectedFingerprint.value_or(QStringLiteral("-")));
        ++running;
        // Three probes held together bring both counters to 3; after the release `running` falls
        // to 0 and mostRunning stays at 3.
        mostRunning = std::max(mostRunning, running);
        if (hold) {
            std::shared_ptr<Completion> gate = gate_;
            co_await gate->wait();
        }
        --running;
        // The lookup comes after the wait, so devices added to the table while the probe was held
        // are found.
        co_return answerAt(ip, port);
    }
    std::optional<Device> answerAt(const QString& ip, int port) const {
        auto found = answers.find(ip + QLatin1Char(':') + QString::number(port));
        if (found == answers.end())
            return std::nullopt;
        return found->second;
    }

    std::shared_ptr<Completion> gate_ = std::make_shared<Completion>();
    std::shared_ptr<Completion> helloGate_ = std::make_shared<Completion>();
};
