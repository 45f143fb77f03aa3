#pragma once

#include <qcoro/qcorotask.h>

// The services that the first frame of the home page starts, one operation each.
class FirstFrameServicesSteps {
public:
    virtual ~FirstFrameServicesSteps() = default;

    // The overlay style and the window's brightness from the theme.
    virtual QCoro::Task<> applySystemUiOverlay() = 0;
    virtual void refreshNetworkState() = 0;
    // Throws when the server cannot start, with the reason as the error's text.
    virtual QCoro::Task<> startServerFromSettings() = 0;
    virtual QCoro::Task<> smartScan(bool light) = 0;
    virtual QCoro::Task<> applyAutostart(bool enable) = 0;
};
