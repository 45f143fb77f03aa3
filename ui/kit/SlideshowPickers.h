#pragma once

#include "core/settings/SlideshowTransitionType.h"
#include "ui/kit/DialogHost.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The slideshow's two pickers, as the settings tab, the player and the remote control open them. The
// dialogs belong to the player's views and only answer; the caller does what the answer asks.

// Opens a dialog and awaits its answer: the settings tab's on the window's dialog host, a session page's
// on its own dialogs, which close with the session.
using PickerDialogs = std::function<QCoro::Task<DialogHost::Answer>(QString view, QVariantMap properties)>;
PickerDialogs pickerDialogsOn(std::shared_ptr<DialogHost> dialogs);

// "IntervalPickerDialog.qml" with the property "seconds"; answers the chosen whole seconds, none when
// cancelled (or when the answer is not a whole number).
QCoro::Task<std::optional<int>> pickSlideshowInterval(PickerDialogs dialogs, int seconds);

// "TransitionPickerDialog.qml" with the property "value", the type's number in the declared order;
// answers the chosen type, given by its number or its name, none when cancelled or unknown.
QCoro::Task<std::optional<SlideshowTransitionType>> pickSlideshowTransition(PickerDialogs dialogs,
                                                                            SlideshowTransitionType current);
