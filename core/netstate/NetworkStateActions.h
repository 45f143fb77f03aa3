#pragma once

// The actions on the network state, as their callers dispatch them to `networkStateProvider`:
//   container.get(networkStateProvider).dispatch(RefreshNetworkStateAction{});

// Start-up, wake and return to the foreground: makes sure connectivity changes are watched, then
// re-reads the addresses.
struct RefreshNetworkStateAction {};

// Dispatched by the connectivity watch, 400 ms after the last of a burst of changes: re-reads only.
struct ConnectivityRefreshAction {};
