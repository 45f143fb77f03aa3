#pragma once

#include <QString>
#include <optional>

// How the slideshow passes from one picture to the next; the order is the declared one of the format.
enum class SlideshowTransitionType { Slide, Fade, Zoom, Wipe, None };

// The stored and sent name: "slide", "fade", "zoom", "wipe", "none".
QString slideshowTransitionTypeName(SlideshowTransitionType type);
// The type whose name equals `name` exactly, or nothing.
std::optional<SlideshowTransitionType> slideshowTransitionTypeFromName(const QString& name);
