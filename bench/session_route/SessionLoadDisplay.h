/*
 * Runs the display on the Qt event loop: a notifier on stdin feeds a buffer, which is cut into
 * lines, and each known command starts a coroutine. The coroutines share the controller's incoming
 * session and the sampling members, which sample fills and finish prints. Order matters: sample
 * throws unless a session has been accepted, which an answered "listed" shows, and finish waits
 * until a sample has completed. Results go to stdout; an exception that escapes a command goes to
 * stderr and ends the loop with code 1.
 */
#pragma once

#include "core/async/EventBoundary.h"
#include "core/platform/PlatformServices.h"
#include "core/settings/PreferenceKeys.h"
#include "gallery/session/GallerySessionController.h"
#include "gallery/session/GallerySessionProvider.h"
#include "gallery/session/SourceSessionRequest.h"
#include "network/clients/ApiClient.h"
#include "network/clients/ApiClients.h"
#include "network/clients/ApiClientsProvider.h"
#include "network/fixtures/TestInstallation.h"
#include "network/pairing/PairingRequestActions.h"
#include "network/tls/EndpointFingerprintCacheProvider.h"
#include "support/FakeAppWindow.h"
#include "support/FakePreferenceStore.h"
#include "support/FakeSessionPages.h"
#include "support/FakeWakeLock.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <chrono>
#include <cstdio>
#include <qcoro/qcorotimer.h>
#include <unistd.h>
#include <vector>

// The display of the session load benchmark, a process of its own as a display on another computer
// would be: a whole installation that approves the pairing it is asked for, accepts the show, pages its
// item list and polls the source's health every 3 s by itself. Its parent steers it by lines on stdin:
//   "listed"           answered with "listed" once an accepted session has its whole item list;
//   "sample <seconds>" starts GETs of the source's health through this installation's session client
//                      every 100 ms for that long;
//   "finish"           once the sampling is over, prints "health <ms>" per answer, "failures <n>" and
//                      "state <json>" (the show's state now), then ends the process.
// It begins with "ready <port>".
class SessionLoadDisplay {
public:
    // The spacing of the planned starts, not a pause after each answer.
    static constexpr std::chrono::milliseconds healthInterval{100};

    SessionLoadDisplay() {
        PlatformServices::instance().registerAppWindow(&window_);
        pages_->size = QSizeF(1920, 1080);
        auto store = std::make_shared<FakePreferenceStore>();
        // The quick scan after an end must not announce on the network.
        store->seed(PreferenceKey::multicastScan, false);
        store->seed(PreferenceKey::mdnsScan, false);
        std::vector<ProviderOverride> overrides;
        // The overrides must be complete before the installation is built, because the list is
        // moved into its options. The members keep shared ownership of both fakes.
        overrides.push_back(overrideProvider<WakeLock>(wakeLockProvider, wakeLock_));
        overrides.push_back(overrideProvider<SessionPages>(sessionPagesProvider, pages_));
        installation_ = std::make_unique<TestInstallation>(
            TestInstallation::Options{QStringLiteral("Bravo"), {}, store, std::move(overrides)});
        installation_->start();
        approve_ = std::make_shared<PairingRequestActions>(installation_->pairingRequestServices());
        // Approves as soon as the page is asked for, so pairing needs nobody at the display. The
        // callback holds its own shared pointer rather than `this`.
        installation_->ui().onPairingRequestPage =
            [approve = approve_](const FavoriteDevice& candidate,
                                 const std::shared_ptr<PairResponseChannel>& request) {
                approve->approve(candidate, request);
            };
    }

    ~SessionLoadDisplay() {
        // The installation stops while the window is still registered; the pointer is then cleared
        // before window_, a plain member, is destroyed.
        installation_->stop();
        PlatformServices::instance().registerAppWindow(nullptr);
    }

    int run() {
        std::printf("ready %d\n", installation_->port());
        // Stdout to a pipe is normally block buffered, so without the flush the parent could wait
        // for a port that is still in the buffer.
        std::fflush(stdout);
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, [this, &input] {
            char buffer[256];
            const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (read <= 0) {
                // Zero means the parent closed its end. A descriptor at end of file stays
                // readable, so the notifier is switched off to keep it from firing again.
                input.setEnabled(false);
                QCoreApplication::exit(1);
                return;
            }
            pending_.append(buffer, static_cast<qsizetype>(read));
            // One read may bring several lines or part of one: "listed\nsam" handles "listed" and
            // keeps "sam" until the rest arrives.
            for (qsizetype end; (end = pending_.indexOf('\n')) >= 0;) {
                const QByteArray line = pending_.left(end).trimmed();
                pending_.remove(0, end + 1);
                handle(line);
            }
        });
        return QCoreApplication::exec();
    }

private:
    GallerySessionController& controller() { return installation_->container().get(gallerySessionProvider); }

    // Unknown lines are ignored. The number starts at offset 7, the length of "sample ", so
    // "sample 2.5" runs for 2.5 s; text that is no number gives 0, and no request is sent.
    void handle(const QByteArray& line) {
        const auto failed = [](std::exception_ptr error) {
            std::fprintf(stderr, "%s\n", qPrintable(describeException(error)));
            QCoreApplication::exit(1);
        };
        if (line == "listed")
            runGuarded(waitForList(), failed);
        else if (line.startsWith("sample "))
            runGuarded(sample(std::chrono::duration<double>(line.mid(7).toDouble())), failed);
        else if (line == "finish")
            runGuarded(finish(), failed);
    }

    QCoro::Task<> waitForList() {
        for (;;) {
            const std::optional<IncomingGallerySession>& incoming = controller().state().incoming;
            // Tested before the count, since a failed list might never reach it and the loop would
            // go on polling.
            if (incoming && incoming->manifestError)
                throw std::runtime_error("the item list failed");
            if (incoming && incoming->items.size() >= incoming->itemCount)
                break;
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        }
        std::printf("listed\n");
        std::fflush(stdout);
    }

    QCoro::Task<> sample(std::chrono::duration<double> length) {
        using SteadyClock = std::chrono::steady_clock;
        const SteadyClock::time_point end =
            SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(length);
        // Due times advance from the start, so slow answers don't stretch the schedule: one second
        // plans 10 requests, at 0 to 900 ms. Requests never overlap; after a 250 ms answer, those
        // due at 100 and 200 ms follow without a sleep.
        for (SteadyClock::time_point due = SteadyClock::now(); due < end; due += healthInterval) {
            if (SteadyClock::now() < due)
                co_await QCoro::sleepFor(due - SteadyClock::now());
            // A copy, because it is used in a coroutine that suspends while the controller's state
            // may change.
            const std::optional<IncomingGallerySession> incoming = controller().state().incoming;
            if (!incoming)
                throw std::runtime_error("the display lost its session");
            const HttpRequest request =
                sourceSessionRequest(installation_->container().get(endpointFingerprintCacheProvider),
                                     *incoming, QStringLiteral("/health"), {}, nullptr);
            const SteadyClock::time_point sent = SteadyClock::now();
            QCoro::Task<HttpResponse> sending = installation_->container()
                                                    .get(apiClientsProvider)
                                                    .sessionClient->pinnedClient()
                                                    .send(request);
            const HttpResponse reply = co_await std::move(sending);
            // Only a 200 gives a time; other statuses count as failures. An exception from the
            // request leaves the coroutine instead, and sampled_ stays false.
            if (reply.status == 200)
                health_.push_back(
                    std::chrono::duration<double, std::milli>(SteadyClock::now() - sent).count());
            else
                ++failures_;
        }
        sampled_ = true;
    }

    QCoro::Task<> finish() {
        // The parent may send "finish" while sample is still suspended, so the flag is polled.
        while (!sampled_)
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        for (const double milliseconds : health_)
            std::printf("health %.3f\n", milliseconds);
        std::printf("failures %d\n", failures_);
        const std::optional<IncomingGallerySession>& incoming = controller().state().incoming;
        // The temporary JSON bytes live until the end of the whole printf statement, which keeps
        // constData() valid. Without a session the line reads "state null".
        std::printf("state %s\n", incoming ? writeJson(incoming->state.toJson()).constData() : "null");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    FakeAppWindow window_;
    std::shared_ptr<FakeWakeLock> wakeLock_ = std::make_shared<FakeWakeLock>();
    std::shared_ptr<FakeSessionPages> pages_ = std::make_shared<FakeSessionPages>();
    std::unique_ptr<TestInstallation> installation_;
    std::shared_ptr<PairingRequestActions> approve_;
    QByteArray pending_;
    std::vector<double> health_;
    int failures_ = 0;
    bool sampled_ = false;
};
