/*
 * Looks up a transition's name in the text catalog at each call, so a label fetched before a
 * language change has to be fetched again.
 */
#include "ui/kit/TransitionTypeLabel.h"

#include "i18n/CurrentTexts.h"

QString transitionTypeLabel(SlideshowTransitionType type) {
    const auto texts = currentTexts().slideshow();
    switch (type) {
    case SlideshowTransitionType::Slide:
        return texts.transitionSlide();
    case SlideshowTransitionType::Fade:
        return texts.transitionFade();
    case SlideshowTransitionType::Zoom:
        return texts.transitionZoom();
    case SlideshowTransitionType::Wipe:
        return texts.transitionWipe();
    case SlideshowTransitionType::None:
        return texts.transitionNone();
    }
    // Reached by a value that no case lists, such as one cast from a number.
    return texts.transitionNone();
}
