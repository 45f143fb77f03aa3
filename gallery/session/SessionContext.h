#pragma once

#include "core/state/Lazy.h"
#include "core/state/StateNotifier.h"
#include "gallery/session/GallerySessionState.h"

#include <functional>
#include <memory>

struct ApiClients;
class Clock;
class EndpointFingerprintCache;
class GallerySessionLog;
class HttpCancellation;
class SessionPages;
class WakeLock;

// What every role part of the sessions reaches, built once by the controller that owns them all: the
// sessions and their publishing, the log and the clock, the peers' HTTPS client with their fingerprints,
// the running session's cancellation and picture edge, the UI's session pages and the wake lock. A part
// keeps beside it only what it alone needs.
struct SessionContext {
    // The sessions, read afresh after every wait, and the way a changed one is published.
    const StateNotifier<GallerySessionState>* sessions = nullptr;
    std::function<void(GallerySessionState)> publish;
    // The START, STOP and SUMMARY lines and the traces.
    GallerySessionLog* log = nullptr;
    // The stopwatches, the polls' and the autoplay's timers.
    Clock* clock = nullptr;
    // The sessions' HTTPS client, reached when a peer is asked.
    Lazy<ApiClients> clients;
    // The peer's fingerprint is expected here before each request to it.
    EndpointFingerprintCache* fingerprints = nullptr;
    // The running session's cancellation, made by its start and fired by its end; none outside a session.
    std::shared_ptr<HttpCancellation>* cancellation = nullptr;
    // The display's edge for the pictures: the last display's on the source, this view's on a display.
    int* displayEdge = nullptr;
    // Opens and closes the player and the remote control; none while the UI offers no session pages.
    SessionPages* pages = nullptr;
    // Kept on while a show runs.
    WakeLock* wakeLock = nullptr;
};
