#pragma once

#include "ui/show/ShowTabController.h"

class ProviderContainer;

// What the show tab works with, read from one installation's providers: its library, devices, settings,
// pairing and shows, the window's pages, dialogs and snack bars, the refresh by the scan service, the
// desktop's handler for the guide's address and the guide the build names.
ShowTabController::Dependencies showTabDependencies(ProviderContainer& container);
