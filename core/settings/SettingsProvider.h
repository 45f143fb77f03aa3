#pragma once

#include "core/state/Provider.h"

class SettingsNotifier;

// The settings notifier of the app-wide container, made on first use over the installed store.
extern const Provider<SettingsNotifier> settingsProvider;
