/*
 * Maps theme modes to their stored names and back through one table, so both directions agree. A
 * mode without an entry is named "system", while an unknown name gives nothing.
 */
#include "core/settings/AppThemeMode.h"

#include "core/naming/NameTable.h"

namespace {

constexpr NameTable<AppThemeMode, 3> appThemeModeNames{{
    {AppThemeMode::System, "system"},
    {AppThemeMode::Light, "light"},
    {AppThemeMode::Dark, "dark"},
}};

} // namespace

QString appThemeModeName(AppThemeMode mode) {
    return nameOf(appThemeModeNames, mode).value_or(QStringLiteral("system"));
}

std::optional<AppThemeMode> appThemeModeFromName(const QString& name) {
    return fromName(appThemeModeNames, name);
}
