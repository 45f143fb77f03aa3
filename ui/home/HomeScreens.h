#pragma once

#include "ui/tabs/HomeTab.h"

#include <QString>
#include <qcoro/qcorotask.h>

// What the home page opens over itself and waits for: the view implements it over the navigator, tests
// answer it themselves.
class HomeScreens {
public:
    virtual ~HomeScreens() = default;

    // Pushes the tab's page of its own (settings or about, as in the compact layout) and completes when
    // it has been closed.
    virtual QCoro::Task<> pushStandalonePage(HomeTab tab) = 0;
    // The show tab's quick options as a bottom sheet; completes when it has been closed.
    virtual QCoro::Task<> showQuickOptions() = 0;
    // The devices tab's add-device dialog; completes when it, and the look-up by address it may lead to,
    // have been closed.
    virtual QCoro::Task<> showAddDevice() = 0;
    // A notice as a bottom sheet with one button; true when that button was chosen, false when the sheet
    // was closed otherwise.
    virtual QCoro::Task<bool> showNotice(QString title, QString message, QString button, bool emphasised) = 0;
};
