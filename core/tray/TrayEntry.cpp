/*
 * Maps tray entries to names and back through one table, so a menu key leads back to its entry. An
 * entry outside the table gets an empty name.
 */
#include "core/tray/TrayEntry.h"

#include "core/naming/NameTable.h"

namespace {

constexpr NameTable<TrayEntry, 2> trayEntryNames{{
    {TrayEntry::Open, "open"},
    {TrayEntry::Close, "close"},
}};

} // namespace

QString trayEntryName(TrayEntry entry) {
    return nameOf(trayEntryNames, entry).value_or(QString());
}

QString trayEntryText(TrayEntry entry) {
    return QStringLiteral("TrayEntry.") + trayEntryName(entry);
}

std::optional<TrayEntry> trayEntryFromName(const QString& name) {
    return fromName(trayEntryNames, name);
}
