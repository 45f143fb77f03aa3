#pragma once

#include "core/state/Provider.h"

class DialogHost;
class PageNavigator;
class SnackBars;

// The window's page stack, dialogs and snack bar, one each for the program; the root view shows them.
extern const Provider<PageNavigator> pageNavigatorProvider;
extern const Provider<DialogHost> dialogHostProvider;
extern const Provider<SnackBars> snackBarsProvider;
