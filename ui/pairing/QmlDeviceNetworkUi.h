#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "network/pairing/DeviceNetworkUi.h"

#include <memory>

class DialogHost;
class PageNavigator;
class PairingRequestActions;
class SnackBars;

// What the device network asks of the user, shown in the window: the pairing request page, the
// pairing confirmation as a notice sheet and the outcome's snack bar. Until the root view attaches its
// parts (and after it detaches them) the navigator counts as not mounted.
class QmlDeviceNetworkUi : public QObject, public DeviceNetworkUi {
    Q_OBJECT
public:
    struct Dependencies {
        // Where the pairing request page is pushed.
        std::shared_ptr<PageNavigator> pages;
        // The confirmation before this device sends a pairing request, and the request page's
        // favourite dialog.
        std::shared_ptr<DialogHost> dialogs;
        // How a pairing went.
        std::shared_ptr<SnackBars> snackBars;
        // The request page's answers.
        std::shared_ptr<PairingRequestActions> requestActions;
    };

    using QObject::QObject;

    void attach(Dependencies dependencies);
    void detach();

    bool isNavigatorMounted() const override { return attached_.has_value(); }
    // Nothing for a request that has ended already.
    void pushPairingRequestPage(const FavoriteDevice& candidate,
                                std::shared_ptr<PairResponseChannel> request) override;
    QCoro::Task<bool> confirm(QString title) override;
    void showPairingOutcome(const PairingOutcome& outcome) override;

private:
    std::optional<Dependencies> attached_;
};
