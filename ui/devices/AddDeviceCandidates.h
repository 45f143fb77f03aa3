#pragma once

#include "network/favorites/FavoriteList.h"
#include "network/records/Device.h"
#include "network/registry/NearbyDevicesState.h"

#include <QList>

// The nearby devices that can be added: the registry's, in its order, without every device whose
// fingerprint some favourite has (paired or not). Types and the show tab's filters play no part.
QList<Device> addDeviceCandidates(const NearbyDevicesState& nearby, const FavoriteList& favorites);
