#pragma once

#include "ui/slideshow/PlayerWindow.h"

#include <QList>

// A player's window whose manager carries out each full-screen request only when the test says so, as
// a desktop's window manager reports them later, one by one; and changes by the system's own doing.
class FakePlayerWindow : public PlayerWindow {
public:
    bool isFullScreen() const override { return fullScreen_; }
    void setFullScreen(bool fullScreen) override { requests.append(fullScreen); }
    QSizeF size() const override { return {1600, 900}; }
    qreal pixelRatio() const override { return 2; }

    // The manager carries out the oldest request.
    void carryOut() { becomes(requests.takeFirst()); }
    // The window enters or leaves full screen.
    void becomes(bool fullScreen) {
        fullScreen_ = fullScreen;
        emit fullScreenChanged(fullScreen);
    }

    // The requests not carried out yet, oldest first.
    QList<bool> requests;

private:
    bool fullScreen_ = false;
};
