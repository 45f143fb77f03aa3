#pragma once

#include <QString>

class QApplication;

// The program's desktop id. Its desktop entry, metainfo and icons are installed under this name, and
// Wayland shells match the window to them by it.
inline const QString desktopId = QStringLiteral("com.vorelt.vistrela");

// The process-wide settings of the program's QApplication: names, style, window icon, and that closing
// the last window does not end the program (the tray keeps it alive).
void configureApplication(QApplication& application);
