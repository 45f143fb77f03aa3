#pragma once

#include "core/state/Provider.h"

class AppExit;

// The program's exit, one for the whole program: the tray's quit entry, the window's close and Ctrl+Q
// share its guard.
extern const Provider<AppExit> appExitProvider;
