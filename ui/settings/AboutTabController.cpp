/*
 * Supplies the about tab's bindings and acts on its links. The getters keep nothing: they read the
 * current catalog, the clock or the product pages when asked, so one changed signal, sent on a new
 * catalog or by refresh(), renews them together. The logo and platform choices are static and can
 * be asked for any ratio or platform.
 */
#include "ui/settings/AboutTabController.h"

#include "core/async/Clock.h"
#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"
#include "ui/kit/PageNavigator.h"
#include "ui/kit/ViewNames.h"
#include "ui/settings/LicensesPageController.h"
#include "ui/settings/ProductPages.h"

#include <QDateTime>

AboutTabController::AboutTabController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies)) {
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this, &AboutTabController::changed);
}

QString AboutTabController::productName() const {
    return currentTexts().app().name();
}

QString AboutTabController::versionText() const {
    // Without a version the whole line goes, rather than showing the catalog's phrase with a gap
    // in it.
    if (dependencies_.version.isEmpty())
        return {};
    return currentTexts().about().version(dependencies_.version);
}

QString AboutTabController::copyrightText() const {
    // fromMSecsSinceEpoch gives local time, so the year turns at the user's midnight, not at
    // UTC's.
    const QDateTime now =
        QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           dependencies_.clock->wallNow().time_since_epoch())
                                           .count());
    // Not a catalog text: a legal notice reads the same in every language.
    return QStringLiteral("© %1 %2")
        .arg(now.date().year())
        .arg(dependencies_.productPages->links().makerName);
}

QString AboutTabController::websiteLabel() const {
    const QString host = dependencies_.productPages->links().websiteHost;
    return host.isEmpty() ? currentTexts().about().homepage() : host;
}

QString AboutTabController::platformLine() const {
    return platformLineFor(currentPlatform());
}

QString AboutTabController::logoAsset(double devicePixelRatio) {
    // Ratio 1.25 needs 320 pixels and takes the 512 image; ratio 2 needs exactly 512 and still
    // takes it; 2.5 needs 640 and takes the 1024 one.
    const double pixels = 256 * devicePixelRatio;
    if (pixels <= 256)
        return QStringLiteral("assets/img/app_icon-256.png");
    if (pixels > 512)
        return QStringLiteral("assets/img/app_icon-1024.png");
    return QStringLiteral("assets/img/app_icon-512.png");
}

QString AboutTabController::logoSource(double devicePixelRatio) {
    // QML loads an image by its qrc: URL; the ":/" form is for QFile.
    return QStringLiteral("qrc:/vistrela/") + logoAsset(devicePixelRatio);
}

QString AboutTabController::platformLineFor(Platform platform) {
    // No default case, so that a compiler can warn when a new platform is not handled here.
    switch (platform) {
    case Platform::Ios:
    case Platform::MacOs:
        return currentTexts().about().availability();
    case Platform::Linux:
        return {};
    case Platform::Android:
    case Platform::Windows:
    case Platform::Fuchsia:
        return currentTexts().about().platforms();
    }
    return {};
}

void AboutTabController::openWebsite() {
    dependencies_.productPages->open(ProductPages::Page::Home);
}

void AboutTabController::openTermsOfUse() {
    dependencies_.productPages->open(ProductPages::Page::TermsOfUse);
}

void AboutTabController::openPrivacyPolicy() {
    dependencies_.productPages->open(ProductPages::Page::PrivacyPolicy);
}

void AboutTabController::openLicenses() {
    // Each opening makes a new controller, which reads the licence texts as it is constructed.
    dependencies_.pages->openWithController(ViewName::licensesPage,
                                            std::make_shared<LicensesPageController>());
}
