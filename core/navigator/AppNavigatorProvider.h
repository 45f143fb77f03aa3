#pragma once

#include "core/state/Provider.h"

class AppNavigator;

// The navigator that code outside the pages shows its snack bars and questions through.
extern const Provider<AppNavigator> appNavigatorProvider;
