#pragma once

#include "core/settings/SlideshowTransitionType.h"

#include <QString>

// The shown name of a slide transition, in the current language.
QString transitionTypeLabel(SlideshowTransitionType type);
