#pragma once

#include <QString>

class TrayIconHost;

// The tray icon's image among App's resources; readable on light and dark panels alike.
inline const QString trayIconPath = QStringLiteral(":/vistrela/assets/img/menubar-36.png");
// The tooltip is the product's name in every language.
inline const QString trayTooltip = QStringLiteral("Vistrela");

// Rebuilds the notification-area icon of `tray` from scratch: removes the current one, then sets the
// icon, the menu (open, close) in the current language and the tooltip. Never fails: the first failing
// step is logged as "Failed to init tray" on "TrayHelper" and the rest are skipped. Nothing happens
// without a tray host.
void initTray(TrayIconHost* tray);
