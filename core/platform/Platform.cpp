/*
 * Answers platform questions from the single fixed value in currentPlatform(), so isDesktop() is
 * true here and an empty list matches nothing.
 */
#include "core/platform/Platform.h"

#include <algorithm>

Platform currentPlatform() {
    return Platform::Linux;
}

bool isPlatformIn(std::initializer_list<Platform> platforms) {
    return std::find(platforms.begin(), platforms.end(), currentPlatform()) != platforms.end();
}

bool isDesktop() {
    return isPlatformIn({Platform::Linux, Platform::Windows, Platform::MacOs});
}
