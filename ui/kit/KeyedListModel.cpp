/*
 * Keeps the logging of refused lists outside the template, with one shared logger.
 */
#include "ui/kit/KeyedListModel.h"

#include "core/logging/Logger.h"

void warnDuplicateListKey(const QString& key) {
    static const Logger logger(QStringLiteral("Lists"));
    logger.warning(QStringLiteral("A list with the key \"%1\" twice was refused").arg(key));
}
