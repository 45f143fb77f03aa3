#pragma once

#include "ui/settings/ProductLinks.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// Opens the product's web pages with the desktop's default handler: the address the build names, or the
// page shipped with the program, written into a folder of the program's own for the browser to read.
class ProductPages {
public:
    enum class Page { Home, Contact, TermsOfUse, PrivacyPolicy };

    struct Dependencies {
        ProductLinks links;
        // Where the shipped pages are written.
        QString folder;
        // The desktop's default handler; false when it could not open the address.
        std::function<bool(const QUrl&)> openUrl;
    };

    explicit ProductPages(Dependencies dependencies);

    const ProductLinks& links() const { return dependencies_.links; }

    // The address `page` opens; none when its shipped file cannot be written.
    std::optional<QUrl> url(Page page) const;
    // Opens it; what the handler makes of it is not reported (nothing is shown when it fails).
    void open(Page page) const;

    // The shipped page's resource, ":/vistrela/assets/pages/terms-of-use.html".
    static QString shippedResource(Page page);

private:
    Dependencies dependencies_;
};
