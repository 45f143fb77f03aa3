/*
 * Defines how a container builds the settings notifier: it obtains the persistence service first,
 * because the notifier's constructor already reads every setting from it.
 */
#include "core/settings/SettingsProvider.h"

#include "core/settings/PersistenceProvider.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/ProviderContainer.h"

const Provider<SettingsNotifier> settingsProvider{"settingsProvider", [](ProviderContainer& container) {
                                                      return std::make_shared<SettingsNotifier>(
                                                          container.read(persistenceProvider));
                                                  }};
