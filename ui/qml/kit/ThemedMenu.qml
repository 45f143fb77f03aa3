import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vistrela

// A menu in the program's theme. Popups live in the window's overlay, outside the root view: they take its
// theme themselves.
Menu {
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.primary: AppTheme.scheme.primary
    Material.accent: AppTheme.scheme.primary
    Material.background: AppTheme.scheme.surfaceContainer
    Material.foreground: AppTheme.scheme.onSurface
}
