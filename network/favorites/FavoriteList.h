#pragma once

#include "network/favorites/FavoriteDevice.h"

#include <QList>

// The favourites in the user's order. Lists are values: every change makes a new one.
using FavoriteList = QList<FavoriteDevice>;
