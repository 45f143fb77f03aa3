#pragma once

#include "core/platform/Platform.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>
#include <memory>

class Clock;
class PageNavigator;
class ProductPages;

// The about tab: the logo, the name, the version, the copyright notice, the description and the links
// to the licences, the terms of use, the privacy policy and the web site.
class AboutTabController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings screens make the about tab's controller")
    Q_PROPERTY(QString productName READ productName NOTIFY changed)
    // Empty when the version is not known.
    Q_PROPERTY(QString versionText READ versionText NOTIFY changed)
    // With the year as the clock has it now.
    Q_PROPERTY(QString copyrightText READ copyrightText NOTIFY changed)
    Q_PROPERTY(QString websiteLabel READ websiteLabel NOTIFY changed)
    // Empty where it would not be true of this build.
    Q_PROPERTY(QString platformLine READ platformLine NOTIFY changed)
public:
    struct Dependencies {
        // The program's version, "1.0.0"; empty when unknown.
        QString version;
        // The copyright year.
        std::shared_ptr<Clock> clock;
        // The web site, the terms of use and the privacy policy, and the maker's name.
        std::shared_ptr<ProductPages> productPages;
        // Where the licences page is pushed.
        std::shared_ptr<PageNavigator> pages;
    };

    explicit AboutTabController(Dependencies dependencies, QObject* parent = nullptr);

    QString productName() const;
    QString versionText() const;
    QString copyrightText() const;
    QString websiteLabel() const;
    QString platformLine() const;

    // The logo's resource for a device pixel ratio: the 256 image up to ratio 1, the 1024 one above 2,
    // the 512 one between; as "assets/img/app_icon-512.png".
    static QString logoAsset(double devicePixelRatio);
    Q_INVOKABLE static QString logoSource(double devicePixelRatio);
    // The line about where the product is offered, for a platform: the App Store on iOS and macOS, none
    // on Linux, where neither line would be true, the list of platforms elsewhere.
    static QString platformLineFor(Platform platform);

    // The tab is shown again: the notice reads the clock's year afresh.
    Q_INVOKABLE void refresh() { emit changed(); }
    Q_INVOKABLE void openWebsite();
    Q_INVOKABLE void openTermsOfUse();
    Q_INVOKABLE void openPrivacyPolicy();
    Q_INVOKABLE void openLicenses();

signals:
    void changed();

private:
    Dependencies dependencies_;
};
