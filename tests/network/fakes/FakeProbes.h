#pragma once

#include "core/async/Completion.h"
#include "network/discovery/DiscoveryProbes.h"

#include <QStringList>
#include <map>
#include <memory>

// Probes that answer from a table instead of the network; while `hold` is set they wait for release().
class FakeProbes : public DiscoveryProbes {
public:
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

    void release() {
        std::shared_ptr<Completion> gate = std::move(gate_);
        gate_ = std::make_shared<Completion>();
        gate->complete();
    }

    // "<ip>:<port>" -> the device that answers there.
    std::map<QString, Device> answers;
    QStringList infoCalls;
    QStringList addressCalls;
    QStringList expectations;
    bool hold = false;
    int running = 0;
    int mostRunning = 0;

private:
    QCoro::Task<std::optional<Device>> answer(QString ip, int port,
                                              std::optional<QString> expectedFingerprint) {
        expectations.append(expectedFingerprint.value_or(QStringLiteral("-")));
        ++running;
        mostRunning = std::max(mostRunning, running);
        if (hold) {
            std::shared_ptr<Completion> gate = gate_;
            co_await gate->wait();
        }
        --running;
        auto found = answers.find(ip + QLatin1Char(':') + QString::number(port));
        if (found == answers.end())
            co_return std::nullopt;
        // A copy: QCoro 0.8 moves from an lvalue of another type than the task's.
        co_return std::optional<Device>(found->second);
    }

    std::shared_ptr<Completion> gate_ = std::make_shared<Completion>();
};
