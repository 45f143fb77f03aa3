/*
 * Holds the one shared registry, built on the first instance() call.
 */
#include "core/platform/PlatformServices.h"

PlatformServices& PlatformServices::instance() {
    static PlatformServices services;
    return services;
}
