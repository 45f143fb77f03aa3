/*
 * Holds one process-wide page transition, which startApp switches to HorizontalSlide on a desktop.
 */
#include "core/startup/PageTransition.h"

namespace {
PageTransition currentDefault = PageTransition::PlatformStandard;
}

PageTransition defaultPageTransition() {
    return currentDefault;
}

void setDefaultPageTransition(PageTransition transition) {
    currentDefault = transition;
}
