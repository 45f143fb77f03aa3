#include "app/AppEntry.h"

#include "app/CompositionRoot.h"
#include "core/platform/PlatformServices.h"

namespace {

// The running program, from the end of start-up until the event loop has ended.
std::unique_ptr<CompositionRoot>& runningRoot() {
    static std::unique_ptr<CompositionRoot> root;
    return root;
}

} // namespace

QCoro::Task<bool> runApp(QStringList arguments) {
    QCoro::Task<std::unique_ptr<CompositionRoot>> start = CompositionRoot::start(std::move(arguments));
    std::unique_ptr<CompositionRoot> root = co_await std::move(start);
    if (!root)
        co_return false;
    root->showRootView(PlatformServices::instance().appWindow());
    runningRoot() = std::move(root);
    co_return true;
}

void shutDownApp() {
    runningRoot().reset();
}
