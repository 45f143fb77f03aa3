#pragma once

#include "core/state/Provider.h"

class AppWindowActions;

// Showing, bringing forward and hiding the program's window.
extern const Provider<AppWindowActions> appWindowActionsProvider;
