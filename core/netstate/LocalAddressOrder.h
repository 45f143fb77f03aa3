#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Ranks this computer's addresses, best first, keeping the given order among equals: the preferred
// (Wi-Fi) address first, then addresses not ending ".1", then those ending ".1" (gateways and hosts of
// that number, bridges of containers and virtual machines). A preferred address ending ".1" loses its
// preference. With a preferred address it is put in front and duplicates are dropped; an empty list
// gives the preferred address alone. Without one the list is only sorted.
QStringList orderLocalAddresses(const QStringList& addresses, const std::optional<QString>& preferred);
