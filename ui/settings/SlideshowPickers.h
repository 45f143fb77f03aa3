#pragma once

#include "core/settings/SlideshowTransitionType.h"

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;

// The slideshow's two pickers as the settings tab opens them. The dialogs belong to the player's views
// and only answer; the caller stores what they answer.

// "IntervalPickerDialog.qml" with the property "seconds"; answers the chosen whole seconds, none when
// cancelled (or when the answer is not a number).
QCoro::Task<std::optional<int>> pickSlideshowInterval(std::shared_ptr<DialogHost> dialogs, int seconds);

// "TransitionPickerDialog.qml" with the property "value", the type's number in the declared order;
// answers the chosen type, given by its number or its name, none when cancelled or unknown.
QCoro::Task<std::optional<SlideshowTransitionType>>
pickSlideshowTransition(std::shared_ptr<DialogHost> dialogs, SlideshowTransitionType current);
