/*
 * Translates between QML's plain numbers and maps and the typed C++ rules for transitions and the
 * thumbnail strip. The calls work from their arguments alone and keep no state here, so the view
 * has to pass in the present progress, offsets and indexes each time. Results go back as maps read
 * by key name, so renaming a key here needs the same change in the views.
 */
#include "ui/slideshow/QmlSlideshowRules.h"

#include "core/settings/SettingsDefaults.h"
#include "ui/slideshow/SlideTransition.h"
#include "ui/slideshow/ThumbnailStripScroll.h"

int QmlSlideshowRules::minIntervalSeconds() {
    return minSlideshowInterval;
}

int QmlSlideshowRules::maxIntervalSeconds() {
    return maxSlideshowInterval;
}

int QmlSlideshowRules::transitionDuration(int intervalSeconds, bool playing) {
    return SlideTransition::durationMilliseconds(intervalSeconds, playing);
}

QVariantMap QmlSlideshowRules::layers(int type, bool forward, double progress, double width,
                                      double shortestWindowSide) {
    // A number outside the enum's range is treated as None instead of being cast to a value the
    // enum does not have.
    const auto transition =
        type >= int(SlideshowTransitionType::Slide) && type <= int(SlideshowTransitionType::None)
            ? SlideshowTransitionType(type)
            : SlideshowTransitionType::None;
    const double distance = SlideTransition::slideDistance(width, SlideTransition::gap(shortestWindowSide));
    // The easing happens here, so a caller that eased its progress too would apply it twice.
    const SlideTransition::Layers layers =
        SlideTransition::layers(transition, forward, SlideTransition::eased(progress), distance);
    // Without a previous layer the map still carries all its keys, filled from a default Layer;
    // previousShown tells the two cases apart.
    const SlideTransition::Layer previous = layers.previous.value_or(SlideTransition::Layer{});
    // The rules give offsets as fractions of the width: 0.5 at a width of 800 becomes 400 pixels.
    return {
        {QStringLiteral("previousShown"), layers.previous.has_value()},
        {QStringLiteral("previousOpacity"), previous.opacity},
        {QStringLiteral("previousOffset"), previous.offset * width},
        {QStringLiteral("previousScale"), previous.scale},
        {QStringLiteral("opacity"), layers.current.opacity},
        {QStringLiteral("offset"), layers.current.offset * width},
        {QStringLiteral("scale"), layers.current.scale},
        {QStringLiteral("revealFraction"), layers.current.revealFraction},
        {QStringLiteral("revealFromEnd"), layers.current.revealFromEnd},
    };
}

QVariantMap QmlSlideshowRules::stripPadding(double width, double paddingLeft, double paddingRight,
                                            int count) {
    const ThumbnailStripScroll::Padding padding =
        ThumbnailStripScroll::centredPadding(width, paddingLeft, paddingRight, count);
    return {{QStringLiteral("left"), padding.left}, {QStringLiteral("right"), padding.right}};
}

QVariantMap QmlSlideshowRules::stripScroll(int count, int currentIndex, int previousIndex, double paddingLeft,
                                           double paddingRight, double viewport, double offset,
                                           double maxOffset) {
    ThumbnailStripScroll::Geometry strip;
    strip.count = count;
    strip.currentIndex = currentIndex;
    // A negative index leaves the field at its default instead of passing on a position that does
    // not exist.
    if (previousIndex >= 0)
        strip.previousIndex = previousIndex;
    strip.padding = {paddingLeft, paddingRight};
    strip.viewport = viewport;
    strip.offset = offset;
    strip.maxOffset = maxOffset;
    const ThumbnailStripScroll::Scroll scroll = ThumbnailStripScroll::adjustment(strip);
    return {{QStringLiteral("move"), int(scroll.move)}, {QStringLiteral("target"), scroll.target}};
}
