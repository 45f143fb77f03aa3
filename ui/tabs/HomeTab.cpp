/*
 * Maps a home tab to its index, fixed text, label and icon name, and an index back to its tab. The
 * label comes from the catalog current at the call, so callers must ask again after a language
 * change.
 */
#include "ui/tabs/HomeTab.h"

#include "i18n/CurrentTexts.h"

std::optional<HomeTab> homeTabAt(int index) {
    // Rejects -1 as well as 5, before the cast below would turn a negative index into a huge one.
    if (index < 0 || index >= static_cast<int>(allHomeTabs.size()))
        return std::nullopt;
    return allHomeTabs[static_cast<std::size_t>(index)];
}

int homeTabIndex(HomeTab tab) {
    // Undoes homeTabAt only while allHomeTabs lists the tabs in the enum's order: Devices gives 2,
    // and entry 2 is Devices.
    return static_cast<int>(tab);
}

QString homeTabText(HomeTab tab) {
    switch (tab) {
    case HomeTab::Show:
        return QStringLiteral("HomeTab.show");
    case HomeTab::Recent:
        return QStringLiteral("HomeTab.recent");
    case HomeTab::Devices:
        return QStringLiteral("HomeTab.devices");
    case HomeTab::Settings:
        return QStringLiteral("HomeTab.settings");
    case HomeTab::About:
        return QStringLiteral("HomeTab.about");
    }
    // Reached only by a value outside the enum.
    return {};
}

QString homeTabLabel(HomeTab tab) {
    const TextCatalog texts = currentTexts();
    switch (tab) {
    case HomeTab::Show:
        return texts.home().showTab();
    case HomeTab::Recent:
        return texts.home().recentTab();
    case HomeTab::Devices:
        return texts.home().devicesTab();
    case HomeTab::Settings:
        return texts.home().settingsTab();
    case HomeTab::About:
        return texts.home().aboutTab();
    }
    return {};
}

QString homeTabIcon(HomeTab tab) {
    switch (tab) {
    case HomeTab::Show:
        return QStringLiteral("slideshow");
    case HomeTab::Recent:
        return QStringLiteral("history");
    case HomeTab::Devices:
        return QStringLiteral("devices");
    case HomeTab::Settings:
        return QStringLiteral("settings");
    case HomeTab::About:
        return QStringLiteral("info");
    }
    return {};
}
