#pragma once

#include "core/state/Notifier.h"

#include <utility>

// Owns one immutable record and publishes a new one only when it differs from the current.
template <class State> class StateNotifier : public Notifier {
public:
    explicit StateNotifier(State initial, QObject* parent = nullptr)
        : Notifier(parent)
        , state_(std::move(initial)) {}

    const State& state() const { return state_; }

protected:
    // Returns whether the record changed (and `changed` was emitted).
    bool setState(State next) {
        if (next == state_)
            return false;
        state_ = std::move(next);
        emit changed();
        return true;
    }

private:
    State state_;
};
