#include "host/LaunchAtLoginEntry.h"

#include "host/ApplicationSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
#include <stdexcept>

namespace {

// Inside double quotes these four need a backslash before them.
bool isReservedInQuotes(QChar c) {
    return c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\');
}

// One argument of an Exec command line: in double quotes, the reserved characters behind a backslash,
// and "%" doubled so that no character of the path reads as a field code. Without the quotes a space or
// a "$" in the path would change what the session starts.
QString quotedArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('%'))
            quoted += QStringLiteral("%%");
        else if (isReservedInQuotes(c))
            quoted += QLatin1Char('\\') + QString(c);
        else
            quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

// The string escapes of a Desktop Entry value, which a reader undoes before it splits the command line:
// so the backslashes of the quoting are doubled once more.
QString escapedStringValue(const QString& value) {
    QString escaped;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else
            escaped += c;
    }
    return escaped;
}

// The name under which versions before the desktop id kept the entry.
const QString formerEntryName = QStringLiteral("vorelt.vistrela.desktop");

void removeIfPresent(const QString& path) {
    QFile file(path);
    if (file.exists() && !file.remove())
        throw std::runtime_error(file.errorString().toStdString());
}

} // namespace

LaunchAtLoginEntry::LaunchAtLoginEntry(QString entryPath, QString programPath, QString formerEntryPath)
    : entryPath_(std::move(entryPath))
    , programPath_(std::move(programPath))
    , formerEntryPath_(std::move(formerEntryPath)) {}

LaunchAtLoginEntry LaunchAtLoginEntry::forThisProgram() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/autostart/");
    return LaunchAtLoginEntry(folder + desktopId + QStringLiteral(".desktop"),
                              QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath(),
                              folder + formerEntryName);
}

QString LaunchAtLoginEntry::execValue(const QString& programPath) {
    return escapedStringValue(quotedArgument(programPath) + QStringLiteral(" -startup"));
}

QString LaunchAtLoginEntry::entryText(const QString& programPath) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Vistrela\n"
                          "Comment=Show photo slideshows on nearby computers over the local network\n"
                          "Icon=%2\n"
                          "Exec=%1\n"
                          "X-GNOME-Autostart-enabled=true\n"
                          "Terminal=false\n")
        .arg(execValue(programPath), desktopId);
}

bool LaunchAtLoginEntry::isEnabled() const {
    QFile file(entryPath_);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream lines(&file);
    bool inMainGroup = false;
    bool enabled = true;
    // An entry left by this program at another path (a moved checkout or package) starts nothing, or
    // another program: it does not count as this program's.
    bool startsThisProgram = false;
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QStringLiteral("Hidden") && value == QStringLiteral("true"))
            enabled = false;
        if (key == QStringLiteral("X-GNOME-Autostart-enabled") && value == QStringLiteral("false"))
            enabled = false;
        if (key == QStringLiteral("Exec"))
            startsThisProgram = value == execValue(programPath_);
    }
    return enabled && startsThisProgram;
}

void LaunchAtLoginEntry::setEnabled(bool enable) const {
    if (!enable) {
        removeIfPresent(entryPath_);
        if (!formerEntryPath_.isEmpty())
            removeIfPresent(formerEntryPath_);
        return;
    }
    const QString folder = QFileInfo(entryPath_).absolutePath();
    if (!QDir().mkpath(folder))
        throw std::runtime_error(
            QStringLiteral("The folder %1 could not be created").arg(folder).toStdString());
    QSaveFile file(entryPath_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error(file.errorString().toStdString());
    file.write(entryText(programPath_).toUtf8());
    if (!file.commit())
        throw std::runtime_error(file.errorString().toStdString());
    if (!formerEntryPath_.isEmpty())
        removeIfPresent(formerEntryPath_);
}
