#pragma once

#include "core/state/Provider.h"

class HomeStartedNotifier;
class HomeTabNotifier;

// The selected home tab, initially show.
extern const Provider<HomeTabNotifier> homeTabProvider;

// Whether the services of the first frame have run.
extern const Provider<HomeStartedNotifier> homeStartedProvider;
