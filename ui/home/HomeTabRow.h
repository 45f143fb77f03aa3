#pragma once

#include <QList>
#include <QString>

// The navigation index of the server warning's entry, which follows the five tabs.
inline constexpr int homeServerErrorEntry = 5;

// One entry of the home page's navigation: a tab, or the server warning's entry.
struct HomeTabRow {
    // "HomeTab.show" … "HomeTab.about", "serverError".
    QString key;
    // What choosing the entry hands to the page: the tab's index, or homeServerErrorEntry.
    int navigationIndex = 0;
    QString label;
    QString iconName;
    // Drawn in the error colour: the server warning's entry.
    bool warning = false;
    // A divider stands before the entry: before settings, and before the server warning.
    bool dividerBefore = false;
    // One of the compact layout's bottom bar: show, recent and devices.
    bool inBottomBar = false;

    bool operator==(const HomeTabRow&) const = default;
};

// The five tabs in order with their labels in the language in force, then the server warning's entry
// while the server is down.
QList<HomeTabRow> homeTabRows(bool serverDown);
