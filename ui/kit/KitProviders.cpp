/*
 * Gives a ProviderContainer the recipe for each shared object: the page stack and the dialog host
 * are built from nothing, while the snack bars take their clock from the container that builds
 * them.
 */
#include "ui/kit/KitProviders.h"

#include "core/async/ClockProvider.h"
#include "core/state/ProviderContainer.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PageNavigator.h"
#include "ui/kit/SnackBars.h"

const Provider<PageNavigator> pageNavigatorProvider{
    "pageNavigatorProvider", [](ProviderContainer&) { return std::make_shared<PageNavigator>(); }};

const Provider<DialogHost> dialogHostProvider{
    "dialogHostProvider", [](ProviderContainer&) { return std::make_shared<DialogHost>(); }};

const Provider<SnackBars> snackBarsProvider{
    "snackBarsProvider", [](ProviderContainer& container) {
        return std::make_shared<SnackBars>(SnackBars::Dependencies{.clock = container.read(clockProvider)});
    }};
