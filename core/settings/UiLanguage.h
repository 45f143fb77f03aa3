#pragma once

#include "core/locale/AppLocale.h"

#include <QString>
#include <qcoro/qcorotask.h>

// The interface language of the running program, as the settings store drives it: the store applies the
// stored choice at start and switches the language before it stores a new choice.
class UiLanguage {
public:
    virtual ~UiLanguage() = default;

    // Makes the locale that best matches a stored tag the language and stops following the device.
    virtual QCoro::Task<> setLocaleFromTag(QString tag) = 0;
    // Makes the locale the language and stops following the device.
    virtual QCoro::Task<> setLocale(AppLocale locale) = 0;
    // Lets the language follow the device's language.
    virtual QCoro::Task<> useDeviceLocale() = 0;
    // The application's display name in the language in effect.
    virtual QString appDisplayName() const = 0;
};
