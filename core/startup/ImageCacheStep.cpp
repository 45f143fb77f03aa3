#include "core/startup/StartupStepFunctions.h"

#include <QPixmapCache>

void setImageCacheLimitStep(qint64 bytes) {
    // QPixmapCache counts in KiB.
    QPixmapCache::setCacheLimit(static_cast<int>(bytes / 1024));
}
