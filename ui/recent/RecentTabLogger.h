#pragma once

#include "core/logging/Logger.h"

// The recent tab's one log name, shared by the page and its cards' checks.
const Logger& recentTabLogger();
