#pragma once

#include "core/state/Provider.h"

class RecentTargetSelectionNotifier;

// The recent tab's filter, kept for the whole run (no filter at start).
extern const Provider<RecentTargetSelectionNotifier> recentTargetSelectionProvider;
