#include "core/tray/TrayEntry.h"

#include <array>

namespace {

constexpr std::array<TrayEntry, 2> trayEntries = {TrayEntry::Open, TrayEntry::Close};

} // namespace

QString trayEntryName(TrayEntry entry) {
    switch (entry) {
    case TrayEntry::Open:
        return QStringLiteral("open");
    case TrayEntry::Close:
        return QStringLiteral("close");
    }
    return {};
}

QString trayEntryText(TrayEntry entry) {
    return QStringLiteral("TrayEntry.") + trayEntryName(entry);
}

std::optional<TrayEntry> trayEntryFromName(const QString& name) {
    for (TrayEntry entry : trayEntries) {
        if (trayEntryName(entry) == name)
            return entry;
    }
    return std::nullopt;
}
