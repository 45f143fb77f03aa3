#pragma once

#include <QString>
#include <array>
#include <optional>

// The home page's tabs, in the order of its pages and navigation entries.
enum class HomeTab { Show, Recent, Devices, Settings, About };

inline constexpr std::array<HomeTab, 5> allHomeTabs{HomeTab::Show, HomeTab::Recent, HomeTab::Devices,
                                                    HomeTab::Settings, HomeTab::About};

// The tab at a navigation index, none outside 0..4.
std::optional<HomeTab> homeTabAt(int index);
int homeTabIndex(HomeTab tab);
// "HomeTab.show" … "HomeTab.about".
QString homeTabText(HomeTab tab);
// The tab's name in the language in force.
QString homeTabLabel(HomeTab tab);
// The tab's icon in the program's icon table.
QString homeTabIcon(HomeTab tab);
