#pragma once

#include "core/platform/DeviceType.h"
#include "network/favorites/FavoriteDevice.h"
#include "network/records/Device.h"

#include <QString>

// The display of an outgoing session: reached at the address the user tapped, known by everything else
// as the favourite stores it, and named as the user named it.
Device deviceFromFavorite(const FavoriteDevice& favorite, const QString& ip);

// Phones and tablets, which show a session without going full screen.
bool isHandheldType(DeviceType type);
