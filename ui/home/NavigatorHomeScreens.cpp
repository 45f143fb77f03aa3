/*
 * Opens the home page's pages, sheets and dialogs, and completes each call when what it opened has
 * been closed. Each method copies the shared pointer it needs into a local before it waits, so the
 * host stays alive and no member is read after the wait. Only showNotice hands a result back; the
 * others wait and drop it.
 */
#include "ui/home/NavigatorHomeScreens.h"

#include "ui/devices/AddDeviceDialogs.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PageNavigator.h"
#include "ui/kit/ViewNames.h"

NavigatorHomeScreens::NavigatorHomeScreens(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

QCoro::Task<> NavigatorHomeScreens::pushStandalonePage(HomeTab tab) {
    const std::shared_ptr<PageNavigator> pages = dependencies_.pages;
    QVariantMap properties{{QStringLiteral("iconName"), homeTabIcon(tab)},
                           {QStringLiteral("pageTitle"), homeTabLabel(tab)}};
    // The function may be unset or may return null for a tab; both lead to the page without a
    // controller.
    const std::shared_ptr<QObject> controller =
        dependencies_.standalonePage ? dependencies_.standalonePage(tab) : nullptr;
    const QString page = ViewName::homeStandalonePage;
    int pageId = PageNavigator::firstPageId;
    if (controller) {
        // The tab's own page, which binds to the controller.
        properties.insert(QStringLiteral("tab"), homeTabIndex(tab));
        pageId = pages->openWithController(page, controller, properties);
    } else {
        pageId = pages->open(page, properties);
    }
    // The id from opening says which page to wait for, so pages pushed over it later do not end
    // this wait.
    QCoro::Task<PageNavigator::PageResult> popped = pages->resultOf(pageId);
    co_await std::move(popped);
}

QCoro::Task<> NavigatorHomeScreens::showQuickOptions() {
    const std::shared_ptr<DialogHost> dialogs = dependencies_.dialogs;
    QCoro::Task<DialogHost::Answer> shown = dialogs->show(ViewName::quickOptionsPanel);
    co_await std::move(shown);
}

QCoro::Task<> NavigatorHomeScreens::showAddDevice() {
    const std::shared_ptr<AddDeviceDialogs> addDevice = dependencies_.addDevice;
    QCoro::Task<> shown = addDevice->show();
    co_await std::move(shown);
}

QCoro::Task<bool> NavigatorHomeScreens::showNotice(QString title, QString message, QString button,
                                                   bool emphasised) {
    const std::shared_ptr<DialogHost> dialogs = dependencies_.dialogs;
    QCoro::Task<bool> shown = dialogs->showNoticeDialog({
        .title = std::move(title),
        .message = std::move(message),
        .buttonLabel = std::move(button),
        .emphasised = emphasised,
    });
    co_return co_await std::move(shown);
}
