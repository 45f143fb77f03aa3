#include "host/ApplicationSetup.h"

#include <QApplication>
#include <QQuickStyle>

void configureApplication(QApplication& application) {
    Q_UNUSED(application);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setOrganizationName(QStringLiteral("vorelt"));
    QApplication::setApplicationName(QStringLiteral("vistrela"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vistrela"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QApplication::setDesktopFileName(QStringLiteral("vorelt.vistrela"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
}
