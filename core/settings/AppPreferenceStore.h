#pragma once

#include "core/settings/PreferenceStore.h"

#include <QString>
#include <memory>

// The program's preference file: "preferences.ini" in the application config folder.
QString appPreferenceFilePath();

// The program's preference store, opened once per process: while one is open, every call returns it.
// Throws PreferenceStoreError when it cannot be opened.
std::shared_ptr<PreferenceStore> openAppPreferenceStore();
