/*
 * The navigator is created without a view, so it shows nothing until attach() is called.
 */
#include "core/navigator/AppNavigatorProvider.h"

#include "core/navigator/AppNavigator.h"
#include "core/state/ProviderContainer.h"

const Provider<AppNavigator> appNavigatorProvider{
    "appNavigatorProvider", [](ProviderContainer&) { return std::make_shared<AppNavigator>(); }};
