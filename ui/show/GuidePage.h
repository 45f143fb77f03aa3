#pragma once

#include "core/locale/AppLocale.h"

#include <QString>
#include <QUrl>
#include <optional>

// The product's guide: how devices find each other and what a firewall must let through. Its address is
// a build setting; without one, the guide shipped with the program is opened from a file, in the
// language of the texts where the guide has that language and in English otherwise.
class GuidePage {
public:
    // The address the build names; empty when it names none.
    static QString configuredUrl();

    // The page to open: `configured` when not empty, else the shipped guide, written into `folder` for
    // the browser to read. None when that file cannot be written.
    static std::optional<QUrl> url(const QString& configured, const QString& folder, AppLocale locale);

    // The shipped guide's resource in that language, or the English one.
    static QString shippedResource(AppLocale locale);
};
