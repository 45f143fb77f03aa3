#include "core/settings/SlideshowTransitionType.h"

#include <array>

namespace {

constexpr std::array<SlideshowTransitionType, 5> allTypes{
    SlideshowTransitionType::Slide, SlideshowTransitionType::Fade, SlideshowTransitionType::Zoom,
    SlideshowTransitionType::Wipe, SlideshowTransitionType::None};

} // namespace

QString slideshowTransitionTypeName(SlideshowTransitionType type) {
    switch (type) {
    case SlideshowTransitionType::Slide:
        return QStringLiteral("slide");
    case SlideshowTransitionType::Fade:
        return QStringLiteral("fade");
    case SlideshowTransitionType::Zoom:
        return QStringLiteral("zoom");
    case SlideshowTransitionType::Wipe:
        return QStringLiteral("wipe");
    case SlideshowTransitionType::None:
        return QStringLiteral("none");
    }
    return QStringLiteral("slide");
}

std::optional<SlideshowTransitionType> slideshowTransitionTypeFromName(const QString& name) {
    for (SlideshowTransitionType type : allTypes)
        if (slideshowTransitionTypeName(type) == name)
            return type;
    return std::nullopt;
}
