#pragma once

#include "core/async/Clock.h"
#include "gallery/session/GallerySessionEnds.h"

#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

// How long quitting or closing waits for the display of an outgoing show to confirm its end.
inline constexpr std::chrono::milliseconds outgoingShowEndBound{5'000};

// Ends the outgoing show on its display; true only when the display confirmed it within the bound. A
// failure within the bound is passed on.
QCoro::Task<bool> outgoingShowEndedInTime(std::shared_ptr<GallerySessionEnds> sessions,
                                          std::shared_ptr<Clock> clock);
