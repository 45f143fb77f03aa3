#pragma once

#include <QString>
#include <optional>

// The entries of the tray menu, in menu order.
enum class TrayEntry { Open, Close };

// The entry's name, which is also its menu item's key: "open", "close".
QString trayEntryName(TrayEntry entry);
// "TrayEntry.<name>".
QString trayEntryText(TrayEntry entry);
// The entry whose name equals `name` exactly; none for any other text.
std::optional<TrayEntry> trayEntryFromName(const QString& name);
