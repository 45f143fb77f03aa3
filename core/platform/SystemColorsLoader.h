#pragma once

#include "core/platform/SystemColors.h"

#include <optional>
#include <qcoro/qcorotask.h>

// `loadSystemColors`: the desktop portal's accent colour as the seed, or none. Never fails; each attempt
// that does not answer is reported by a FINE line.
QCoro::Task<std::optional<SystemColors>> loadSystemColors();
