/*
 * Converts slideshow transitions to their names and back through one table, so both directions
 * stay in step.
 */
#include "core/settings/SlideshowTransitionType.h"

#include "core/naming/NameTable.h"

namespace {

constexpr NameTable<SlideshowTransitionType, 5> slideshowTransitionTypeNames{{
    {SlideshowTransitionType::Slide, "slide"},
    {SlideshowTransitionType::Fade, "fade"},
    {SlideshowTransitionType::Zoom, "zoom"},
    {SlideshowTransitionType::Wipe, "wipe"},
    {SlideshowTransitionType::None, "none"},
}};

} // namespace

QString slideshowTransitionTypeName(SlideshowTransitionType type) {
    // A value outside the table is written as "slide", whereas the reverse lookup returns nothing
    // for an unknown name.
    return nameOf(slideshowTransitionTypeNames, type).value_or(QStringLiteral("slide"));
}

std::optional<SlideshowTransitionType> slideshowTransitionTypeFromName(const QString& name) {
    return fromName(slideshowTransitionTypeNames, name);
}
