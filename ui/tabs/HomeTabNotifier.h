#pragma once

#include "core/state/StateNotifier.h"
#include "ui/tabs/HomeTab.h"

// Makes a tab the selected one.
struct SetHomeTabAction {
    HomeTab tab;
};

// The selected home tab, app-wide: the home page writes it, other pages watch it (the recent tab, whether
// it is shown).
class HomeTabNotifier : public StateNotifier<HomeTab> {
    Q_OBJECT
public:
    explicit HomeTabNotifier(QObject* parent = nullptr)
        : StateNotifier(HomeTab::Show, parent) {}

    void dispatch(SetHomeTabAction action) { setState(action.tab); }
};
