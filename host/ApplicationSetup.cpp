#include "host/ApplicationSetup.h"

#include <QApplication>
#include <QIcon>
#include <QQuickStyle>

namespace {

// The installed icon theme's drawing, at every size it has; run from the build folder, where no theme
// has it, the picture that ships inside the program.
QIcon windowIcon() {
    return QIcon::fromTheme(desktopId, QIcon(QStringLiteral(":/vistrela/assets/img/app_icon-256.png")));
}

} // namespace

void configureApplication(QApplication& application) {
    Q_UNUSED(application);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setOrganizationName(QStringLiteral("vorelt"));
    QApplication::setApplicationName(QStringLiteral("vistrela"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vistrela"));
    // The build's version, from the project's.
    QApplication::setApplicationVersion(QStringLiteral(VISTRELA_VERSION));
    QApplication::setDesktopFileName(desktopId);
    // X11 takes the icon from the window; Wayland shells take it from the desktop entry.
    QApplication::setWindowIcon(windowIcon());
    QQuickStyle::setStyle(QStringLiteral("Material"));
}
