#include "host/ApplicationSetup.h"

#include <QApplication>
#include <QQuickStyle>

void configureApplication(QApplication& application) {
    Q_UNUSED(application);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setOrganizationName(QStringLiteral("vorelt"));
    QApplication::setApplicationName(QStringLiteral("vistrela"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vistrela"));
    // The build's version, from the project's.
    QApplication::setApplicationVersion(QStringLiteral(VISTRELA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("vorelt.vistrela"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
}
