/*
 * Checks the about tab's texts, logo choice and buttons, then the product pages and the licence
 * list behind them. The tab tests take the controller's dependencies from a settings test world,
 * replace single ones in a local copy where needed, and read the effects from the world's fake
 * desktop and page navigator. The product page and licence tests build their objects directly.
 */
#include "support/FakeClock.h"
#include "ui/SettingsTestWorld.h"
#include "ui/kit/KitProviders.h"
#include "ui/kit/PageNavigator.h"
#include "ui/settings/AboutTabController.h"
#include "ui/settings/LicensesPageController.h"
#include "ui/settings/ProductPages.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using settings_test::SettingsTestWorld;

// The logo steps up as soon as the ratio passes a limit: 1.5 and exactly 2 both take the 512
// image, while 2.01 already takes the 1024 one.
TEST(AboutTabTest, theLogoIsPickedByTheDevicePixelRatio) {
    struct Case {
        double ratio;
        QString asset;
        int edge;
    };
    for (const Case& row :
         {Case{1, u"assets/img/app_icon-256.png"_s, 256}, Case{2, u"assets/img/app_icon-512.png"_s, 512},
          Case{2.01, u"assets/img/app_icon-1024.png"_s, 1024},
          Case{1.5, u"assets/img/app_icon-512.png"_s, 512}}) {
        EXPECT_EQ(AboutTabController::logoAsset(row.ratio), row.asset) << row.ratio;
        const QImage logo(u":/vistrela/"_s + row.asset);
        // An image that failed to load has size 0x0, so this also catches an asset missing from
        // the resources.
        EXPECT_EQ(logo.size(), QSize(row.edge, row.edge)) << row.asset.toStdString();
        EXPECT_TRUE(logo.hasAlphaChannel());
    }
    // The same asset needs the qrc: URL form for QML, whereas QImage above takes the ":/" path.
    EXPECT_EQ(AboutTabController::logoSource(1), u"qrc:/vistrela/assets/img/app_icon-256.png"_s);
}

TEST(AboutTabTest, theVersionLineIsEmptyWithoutAVersion) {
    SettingsTestWorld world;
    AboutTabController::Dependencies dependencies = world.screens().aboutTab;
    EXPECT_EQ(AboutTabController(dependencies).versionText(), u"Version: 1.0.0"_s);
    // Clears the version in the local copy only. The label has to vanish with it, rather than
    // leave a bare "Version: ".
    dependencies.version.clear();
    EXPECT_EQ(AboutTabController(dependencies).versionText(), QString());
}

TEST(AboutTabTest, theCopyrightYearIsTheClocksAtEachRead) {
    SettingsTestWorld world;
    AboutTabController::Dependencies dependencies = world.screens().aboutTab;
    // One second before the new year in local time. The year must also be read in local time, or
    // the result would depend on the machine's time zone.
    const QDateTime lastSecond(QDate(2026, 12, 31), QTime(23, 59, 59), Qt::LocalTime);
    const auto clock = std::make_shared<FakeClock>(
        std::chrono::system_clock::time_point(std::chrono::seconds(lastSecond.toSecsSinceEpoch())));
    dependencies.clock = clock;
    AboutTabController about(dependencies);
    int refreshed = 0;
    QObject::connect(&about, &AboutTabController::changed, [&refreshed] { ++refreshed; });
    EXPECT_EQ(about.copyrightText(), u"© 2026 The Vistrela developers"_s);
    // Two seconds take the clock from 23:59:59 on 31 December 2026 to 00:00:01 on 1 January 2027.
    clock->advance(std::chrono::seconds(2));
    // Moving the clock announces nothing by itself; `refresh` emits `changed`, which tells a bound
    // view to read the text again.
    about.refresh();
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(about.copyrightText(), u"© 2027 The Vistrela developers"_s);
}

TEST(AboutTabTest, theLinesAboutPlatformsAreLeftOutOnLinux) {
    // The platform is an argument, so the texts for other systems can be checked on Linux too.
    EXPECT_EQ(AboutTabController::platformLineFor(Platform::Linux), QString());
    EXPECT_EQ(AboutTabController::platformLineFor(Platform::MacOs),
              u"The app is available for download in the App Store for your Mac and iOS devices!"_s);
    EXPECT_EQ(AboutTabController::platformLineFor(Platform::Windows),
              u"Supported platforms: Android, iOS, Mac, and Windows."_s);
    SettingsTestWorld world;
    EXPECT_EQ(AboutTabController(world.screens().aboutTab).platformLine(), QString());
}

TEST(AboutTabTest, theButtonsOpenThePagesAndTheLicences) {
    SettingsTestWorld world;
    AboutTabController about(world.screens().aboutTab);
    EXPECT_EQ(about.websiteLabel(), u"Homepage"_s);
    about.openWebsite();
    about.openTermsOfUse();
    about.openPrivacyPolicy();
    QStringList opened;
    // Only the file names are compared, since the folder in front of them depends on the test's
    // surroundings. The list also fixes the order of the three calls.
    for (const QUrl& url : world.desktop->opened)
        opened.append(url.fileName());
    EXPECT_EQ(opened, (QStringList{u"home.html"_s, u"terms-of-use.html"_s, u"privacy-policy.html"_s}));

    // Taken from the same container as the tab's dependencies, so the request made by
    // `openLicenses` arrives here.
    PageNavigator& pages = world.container->get(pageNavigatorProvider);
    QString pushed;
    // Connected before the button is used, because a signal emitted earlier would be missed.
    QObject::connect(&pages, &PageNavigator::pushRequested, &pages,
                     [&pushed](int, const QString& page, const QVariantMap&) { pushed = page; });
    about.openLicenses();
    EXPECT_EQ(pushed, u"LicensesPage.qml"_s);
}

TEST(ProductPagesTest, aConfiguredAddressIsOpenedAsItStandsAndAShippedPageFromItsFile) {
    QTemporaryDir folder;
    QList<QUrl> opened;
    // Only the homepage has a configured address. The empty privacy policy link makes that page
    // fall back to the shipped file.
    ProductPages pages({.links = {.homepage = u"https://example.org/vistrela"_s,
                                  .contact = {},
                                  .termsOfUse = {},
                                  .privacyPolicy = {},
                                  .makerName = {},
                                  .websiteHost = {}},
                        .folder = folder.filePath(u"pages"_s),
                        .openUrl = [&opened](const QUrl& url) {
                            opened.append(url);
                            // Reports failure for each address; the count of two below shows that
                            // a refused address is not tried again.
                            return false;
                        }});
    pages.open(ProductPages::Page::Home);
    pages.open(ProductPages::Page::PrivacyPolicy);
    // Stops the test here if an address is missing, since the indexed reads below would be out of
    // range.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0), QUrl(u"https://example.org/vistrela"_s));
    ASSERT_TRUE(opened.at(1).isLocalFile());
    QFile written(opened.at(1).toLocalFile());
    QFile shipped(ProductPages::shippedResource(ProductPages::Page::PrivacyPolicy));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // Compared byte for byte, so the page handed to the browser must be an unaltered copy of the
    // resource.
    EXPECT_EQ(written.readAll(), shipped.readAll());
    // The privacy policy's resource was opened above; these are the remaining pages.
    for (const auto page :
         {ProductPages::Page::Home, ProductPages::Page::Contact, ProductPages::Page::TermsOfUse})
        EXPECT_TRUE(QFile::exists(ProductPages::shippedResource(page)));
}

TEST(LicensesPageTest, everyPartShowsItsLicencesTextAsShipped) {
    LicensesPageController page;
    QStringList components;
    for (const LicenseRow& row : page.rows()) {
        components.append(row.component);
        // A lower bound well above a title or a short notice, so a row whose text failed to load
        // is caught.
        EXPECT_GT(row.text.size(), 500) << row.resource.toStdString();
    }
    EXPECT_EQ(components.first(), u"Vistrela"_s);
    EXPECT_TRUE(page.rows().first().text.contains(u"GNU GENERAL PUBLIC LICENSE"_s));
    EXPECT_TRUE(page.rows().first().text.contains(u"any later version"_s));
    // These parts may stand in any order and others may be listed beside them; only the first
    // place is fixed above.
    for (const QString& part : {u"Qt 6"_s, u"QCoro"_s, u"OpenSSL"_s, u"http-parser"_s,
                                u"Avahi client library"_s, u"Material Icons font"_s})
        EXPECT_TRUE(components.contains(part)) << part.toStdString();
}

} // namespace
