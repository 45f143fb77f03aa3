#pragma once

#include <QString>

// The product's web pages and its maker, as the build names them. An empty address means the page
// shipped with the program, opened from a file.
struct ProductLinks {
    QString homepage;
    QString contact;
    QString termsOfUse;
    QString privacyPolicy;
    // The copyright notice's name.
    QString makerName;
    // The web site's host name, the about tab's button label; empty when the build names none.
    QString websiteHost;

    bool operator==(const ProductLinks&) const = default;

    // The build's settings.
    static ProductLinks configured();
};
