#pragma once

#include <QString>

// Launch at login as an XDG autostart entry: "<config>/autostart/<app id>.desktop", starting this
// program with "-startup" so that it stays in the tray.
class LaunchAtLoginEntry {
public:
    LaunchAtLoginEntry(QString entryPath, QString programPath);

    // The entry of the running program in the user's autostart folder.
    static LaunchAtLoginEntry forThisProgram();

    // The entry exists and neither "Hidden" nor "X-GNOME-Autostart-enabled" turns it off.
    bool isEnabled() const;
    // Writes the entry atomically, or removes it. Throws std::runtime_error with the reason.
    void setEnabled(bool enable) const;

    const QString& entryPath() const { return entryPath_; }

    // The whole entry file.
    static QString entryText(const QString& programPath);
    // The value of "Exec": the path as one quoted argument by the Desktop Entry rules, then "-startup".
    static QString execValue(const QString& programPath);

private:
    QString entryPath_;
    QString programPath_;
};
