#pragma once

#include <QString>

// Launch at login as an XDG autostart entry: "<config>/autostart/<desktop id>.desktop", starting this
// program with "-startup" so that it stays in the tray. It shows in the session's list of start-up
// programs with the icon and comment of the program's menu entry.
class LaunchAtLoginEntry {
public:
    // formerEntryPath: where an earlier version kept the entry; writing or removing this one removes
    // that one too, so that the program never starts twice at login.
    LaunchAtLoginEntry(QString entryPath, QString programPath, QString formerEntryPath = {});

    // The entry of the running program in the user's autostart folder.
    static LaunchAtLoginEntry forThisProgram();

    // The entry exists, its "Exec" starts this program as the entry written for it does, and neither
    // "Hidden" nor "X-GNOME-Autostart-enabled" turns it off.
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
    QString formerEntryPath_;
};
