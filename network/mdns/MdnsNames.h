#pragma once

#include <QString>

// The service type every installation advertises and browses.
inline QString mdnsServiceType() {
    return QStringLiteral("_vorelt-vistrela._tcp");
}

// The instance name for a device name: the name as stored, or the product name when it is blank. A
// DNS label holds at most 63 bytes, so a longer name is cut there, on a character boundary; the daemon
// would refuse it whole.
QString mdnsInstanceName(const QString& deviceName);
