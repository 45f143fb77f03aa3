#pragma once

#include "ui/tabs/HomeTab.h"

#include <QString>
#include <optional>

// The floating button of a tab: what it does, named for the view.
enum class HomeFloatingAction { QuickOptions, ZoomIn, ZoomOut, AddDevice };

// The button of `tab` (none on settings and about, and on recent while it selects albums); `recentZoom`
// is the stored zoom of the recent tab (0 or 1).
std::optional<HomeFloatingAction> homeFloatingButtonFor(HomeTab tab, bool recentSelectionMode,
                                                        int recentZoom);

// "quickOptions", "zoomIn", "zoomOut", "addDevice"; "" for none.
QString homeFloatingActionName(std::optional<HomeFloatingAction> action);
// The button's tooltip in the language in force.
QString homeFloatingTooltip(std::optional<HomeFloatingAction> action);
