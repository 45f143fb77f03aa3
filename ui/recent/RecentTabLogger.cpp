/*
 * Creates the logger on the first call and returns that same one afterwards.
 */
#include "ui/recent/RecentTabLogger.h"

const Logger& recentTabLogger() {
    static const Logger logger(QStringLiteral("RecentTab"));
    return logger;
}
