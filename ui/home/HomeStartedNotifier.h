#pragma once

#include "core/state/StateNotifier.h"

// Whether the services of the first frame have run: until then the home page does not tell the user
// that the server is stopped, since it has not been started yet.
class HomeStartedNotifier : public StateNotifier<bool> {
    Q_OBJECT
public:
    explicit HomeStartedNotifier(QObject* parent = nullptr)
        : StateNotifier(false, parent) {}

    void markStarted() { setState(true); }
};
