#pragma once

#include "network/favorites/FavoriteDevice.h"
#include "network/records/Device.h"

#include <QString>

struct SessionRequest;
class SessionPages;

// What a display takes from a session request it accepts, and from itself, for the session's start.

// The source as the session knows it: at the request's peer address, with the port, identity and name
// the request gives and the favourite's model. Its type is the one whose name in this display's language
// is the request's "sourceDeviceType", else the favourite's.
Device incomingSessionSource(const FavoriteDevice& favorite, const SessionRequest& request,
                             const QString& peerAddress);

// The edge of the display pictures for the view the player will fill: its longer side in device pixels,
// snapped to the ladder; 1280 when no view is mounted.
int displayEdgeOf(const SessionPages* pages);
