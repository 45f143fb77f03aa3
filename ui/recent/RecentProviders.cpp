/*
 * Defines the filter's provider; its factory makes the notifier and needs nothing from the
 * container.
 */
#include "ui/recent/RecentProviders.h"

#include "core/state/ProviderContainer.h"
#include "ui/recent/RecentTargetSelectionNotifier.h"

const Provider<RecentTargetSelectionNotifier> recentTargetSelectionProvider{
    "recentTargetSelectionProvider",
    [](ProviderContainer&) { return std::make_shared<RecentTargetSelectionNotifier>(); }};
