/*
 * Finds a name by the enumerator's value, so typeNames must keep the enumeration's order; a list
 * that is too short gives an empty string.
 */
#include "i18n/DeviceTypeNames.h"

#include "i18n/CurrentTexts.h"

QString deviceTypeDisplayName(const TextCatalog& texts, DeviceType type) {
    const QStringList names = texts.devices().typeNames();
    const auto index = static_cast<qsizetype>(type);
    return index < names.size() ? names.at(index) : QString();
}

QString deviceTypeDisplayName(DeviceType type) {
    return deviceTypeDisplayName(currentTexts(), type);
}
