/*
 * Locates the preference file and shares one open store among its callers. The store lives as long
 * as some caller holds it; after that the next call opens the file again.
 */
#include "core/settings/AppPreferenceStore.h"

#include "core/settings/IniPreferenceStore.h"
#include "core/settings/PreferenceStoreError.h"

#include <QStandardPaths>

QString appPreferenceFilePath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty())
        return QString();
    return folder + QStringLiteral("/preferences.ini");
}

std::shared_ptr<PreferenceStore> openAppPreferenceStore() {
    // Weak, so this variable does not itself keep the store open.
    static std::weak_ptr<PreferenceStore> opened;
    if (std::shared_ptr<PreferenceStore> store = opened.lock())
        return store;
    const QString path = appPreferenceFilePath();
    // Checked before opening, as an empty path names no file.
    if (path.isEmpty())
        throw PreferenceStoreError("initialising the preference store failed: no application config folder");
    std::shared_ptr<PreferenceStore> store = IniPreferenceStore::open(path);
    opened = store;
    return store;
}
