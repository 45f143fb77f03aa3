#pragma once

#include "core/platform/SaveFilePanel.h"
#include "core/state/ProviderContainer.h"
#include "ui/settings/SettingsScreens.h"

#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

namespace settings_test {

// What the settings screens hand to the desktop, recorded: the clipboard, the opened addresses and the
// tray's rebuilds.
struct DesktopRecorder {
    QStringList copied;
    // What a paste finds on the clipboard.
    QString clipboard;
    QList<QUrl> opened;
    int trayRebuilds = 0;
};

// The save panel, answered by the test: each request is kept with its suggested name until answered.
class FakeSavePanel : public SaveFilePanel {
public:
    void chooseSavePath(const QString& suggestedName, Done done) override {
        suggested.append(suggestedName);
        pending = std::move(done);
    }
    // Answers the request waiting; none is a cancel.
    void answer(std::optional<QString> path) {
        if (Done respond = std::exchange(pending, nullptr))
            respond(std::move(path));
    }

    QStringList suggested;
    Done pending;
};

// The settings and about screens over a container's services, with the desktop recorded and fixed
// system facts ("hostName: test-host", one 1920 × 1080 display), the executable "/opt/vistrela/Vistrela"
// and no arguments; the shipped pages are written into `pagesFolder`.
SettingsScreens::Dependencies settingsScreensOf(ProviderContainer& container,
                                                std::shared_ptr<DesktopRecorder> desktop,
                                                const QString& pagesFolder,
                                                SaveFilePanel* savePanel = nullptr);

} // namespace settings_test
