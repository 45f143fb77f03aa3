/*
 * Puts up the tray icon in steps that may throw, and turns a failure into a log warning.
 */
#include "ui/tray/InitTray.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/tray/TrayEntry.h"
#include "core/tray/TrayIconHost.h"
#include "i18n/CurrentTexts.h"

namespace {

// The texts are read once here, so a language change shows only after another initTray. Menu items
// carry the entry's name as well as its text.
QList<TrayIconHost::MenuItem> trayMenu() {
    const TextCatalog texts = currentTexts();
    return {{trayEntryName(TrayEntry::Open), texts.tray().showApp()},
            {trayEntryName(TrayEntry::Close), texts.tray().quit()}};
}

void rebuild(TrayIconHost& tray) {
    // Starting from a removed icon means that repeated calls never leave two icons behind.
    tray.destroy();
    tray.setIcon(trayIconPath);
    tray.setContextMenu(trayMenu());
    tray.setTooltip(trayTooltip);
}

} // namespace

void initTray(TrayIconHost* tray) {
    if (!tray)
        return;
    try {
        rebuild(*tray);
    } catch (...) {
        Logger(QStringLiteral("TrayHelper"))
            .warning(QStringLiteral("Failed to init tray"), describeCurrentException());
    }
}
