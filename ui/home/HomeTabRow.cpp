/*
 * Builds the home page's navigation rows afresh on each call, from the fixed list of tabs and the
 * server's state.
 */
#include "ui/home/HomeTabRow.h"

#include "i18n/CurrentTexts.h"
#include "ui/tabs/HomeTab.h"

QList<HomeTabRow> homeTabRows(bool serverDown) {
    QList<HomeTabRow> rows;
    for (const HomeTab tab : allHomeTabs) {
        rows.append({
            .key = homeTabText(tab),
            .navigationIndex = homeTabIndex(tab),
            .label = homeTabLabel(tab),
            .iconName = homeTabIcon(tab),
            .dividerBefore = tab == HomeTab::Settings,
            .inBottomBar = tab == HomeTab::Show || tab == HomeTab::Recent || tab == HomeTab::Devices,
        });
    }
    // This row leaves inBottomBar at its default of false, as the tabs above leave warning; the
    // page's two filtered models select their rows by these flags.
    if (serverDown) {
        rows.append({
            .key = QStringLiteral("serverError"),
            .navigationIndex = homeServerErrorEntry,
            .label = currentTexts().common().error(),
            .iconName = QStringLiteral("error"),
            .warning = true,
            .dividerBefore = true,
        });
    }
    return rows;
}
