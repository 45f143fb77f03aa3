#pragma once

#include <QString>

// The token of the show route, which the single-instance request of a second start carries to the
// instance already running. A setting of the build; the route also demands this device's own
// certificate from a loopback peer, so the token alone opens nothing.
QString loopbackAccessToken();
