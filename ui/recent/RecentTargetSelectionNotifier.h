#pragma once

#include "core/state/StateNotifier.h"
#include "ui/recent/RecentTargetSelection.h"

// The recent tab's filter for the whole run: it outlives the page, so that the chosen device stays chosen
// across rebuilds and tab switches.
class RecentTargetSelectionNotifier : public StateNotifier<RecentTargetSelection> {
    Q_OBJECT
public:
    explicit RecentTargetSelectionNotifier(QObject* parent = nullptr)
        : StateNotifier(RecentTargetSelection{}, parent) {}

    void store(RecentTargetSelection selection) { setState(std::move(selection)); }
};
