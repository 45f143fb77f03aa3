#pragma once

#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class HomeStartedNotifier;
class HomeTabNotifier;

// What the home page does once after its first frame, in this order: it publishes its tab, starts the
// program's services, registers the sleep and wake handler and marks the services started. The last two
// steps run also when starting the services fails (the failure is logged): a program without them would
// neither handle sleep, wake and quit nor ever warn about a stopped server.
struct HomeFirstFrame {
    // The app-wide tab, set to show first.
    std::shared_ptr<HomeTabNotifier> homeTab;
    // The network state, the server, the light smart scan and the delayed login-item step.
    std::function<QCoro::Task<>()> startAppServices;
    // Hands the system's sleep, wake and quit events to their handler.
    std::function<void()> registerSleepHandler;
    // From then on the home page warns while the server is down.
    std::shared_ptr<HomeStartedNotifier> started;
    // False once the page is gone: then nothing after the services is done.
    std::function<bool()> stillMounted;

    QCoro::Task<> run() const;
};
