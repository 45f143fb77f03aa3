/*
 * Maps the home page's state to its floating button in two steps: homeFloatingButtonFor picks the
 * action from the tab, the selection mode and the zoom, and the other two functions turn that
 * action into the view's name and the tooltip. No state is kept here, so callers have to ask again
 * when one of those inputs or the language changes.
 */
#include "ui/home/HomeFloatingButton.h"

#include "i18n/CurrentTexts.h"

std::optional<HomeFloatingAction> homeFloatingButtonFor(HomeTab tab, bool recentSelectionMode,
                                                        int recentZoom) {
    switch (tab) {
    case HomeTab::Show:
        return HomeFloatingAction::QuickOptions;
    case HomeTab::Recent:
        if (recentSelectionMode)
            return std::nullopt;
        // The button offers the opposite of the stored zoom: 0 gives ZoomIn, while 1, like any
        // other non-zero value, gives ZoomOut.
        return recentZoom == 0 ? HomeFloatingAction::ZoomIn : HomeFloatingAction::ZoomOut;
    case HomeTab::Devices:
        return HomeFloatingAction::AddDevice;
    case HomeTab::Settings:
    case HomeTab::About:
        return std::nullopt;
    }
    return std::nullopt;
}

QString homeFloatingActionName(std::optional<HomeFloatingAction> action) {
    if (!action)
        return {};
    switch (*action) {
    case HomeFloatingAction::QuickOptions:
        return QStringLiteral("quickOptions");
    case HomeFloatingAction::ZoomIn:
        return QStringLiteral("zoomIn");
    case HomeFloatingAction::ZoomOut:
        return QStringLiteral("zoomOut");
    case HomeFloatingAction::AddDevice:
        return QStringLiteral("addDevice");
    }
    return {};
}

QString homeFloatingTooltip(std::optional<HomeFloatingAction> action) {
    if (!action)
        return {};
    const TextCatalog texts = currentTexts();
    switch (*action) {
    case HomeFloatingAction::QuickOptions:
        return texts.settings().quickOptions();
    case HomeFloatingAction::ZoomIn:
        return texts.recent().zoomIn();
    case HomeFloatingAction::ZoomOut:
        return texts.recent().zoomOut();
    case HomeFloatingAction::AddDevice:
        return texts.common().add();
    }
    return {};
}
