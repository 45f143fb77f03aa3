/*
 * Supplies the window actions through a provider, built with the default host channel client.
 */
#include "core/window/AppWindowActionsProvider.h"

#include "core/state/ProviderContainer.h"
#include "core/window/AppWindowActions.h"

const Provider<AppWindowActions> appWindowActionsProvider{
    "appWindowActionsProvider", [](ProviderContainer&) { return std::make_shared<AppWindowActions>(); }};
