#pragma once

// Deletes every object whose deleteLater() is still waiting. Run it before the application object
// goes: objects queued for deletion after the event loop ended would otherwise never be deleted, and
// a network manager among them keeps its worker thread running into the application's teardown.
void deleteDeferredObjects();
