#pragma once

#include "core/state/ProviderContainer.h"
#include "ui/root/AppExitServices.h"
#include "ui/root/OutgoingShowEnd.h"

#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

// How the program quits from its own interface (the tray's quit entry, closing the window when it does
// not close to the tray, Ctrl+Q): ends the gallery sessions, tells the peers, removes the tray icon and
// destroys the window. One exit runs per process; an exit given up because the show on a display could
// not be ended lets a later request start over.
class AppExit : public std::enable_shared_from_this<AppExit> {
public:
    // A display that does not confirm the end of the show within this counts as not reached.
    static constexpr std::chrono::milliseconds outgoingEndBound = outgoingShowEndBound;
    // Removing the tray icon and the exit announcement are not waited for longer than this.
    static constexpr std::chrono::milliseconds cleanupBound{400};

    // Build it with std::make_shared: a running exit keeps it alive.
    explicit AppExit(AppExitServices services);

    // Completes when the clean-up is done; after a successful exit the process is ending. Nothing while
    // another exit runs or after one went through.
    QCoro::Task<> exitApp(bool windowAlreadyHidden = false);
    bool isExiting() const { return exiting_; }

private:
    static QCoro::Task<> run(std::shared_ptr<AppExit> self, bool windowAlreadyHidden);

    AppExitServices services_;
    bool exiting_ = false;
};

inline const Provider<AppExit> appExitProvider{
    "appExitProvider",
    [](ProviderContainer& container) { return std::make_shared<AppExit>(appExitServices(container)); }};
