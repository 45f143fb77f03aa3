#pragma once

#include "core/state/Provider.h"

class Clock;

// The clock of every service in the container; tests override it with a fake.
extern const Provider<Clock> clockProvider;
