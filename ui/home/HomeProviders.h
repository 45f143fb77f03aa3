#pragma once

#include "core/state/Provider.h"

class HomeTabNotifier;

// The selected home tab, initially show.
extern const Provider<HomeTabNotifier> homeTabProvider;
