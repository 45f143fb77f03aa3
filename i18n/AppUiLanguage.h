#pragma once

#include "core/settings/UiLanguage.h"

// The interface language as the texts runtime keeps it: the one locale setting of the program and the
// texts of the language in effect.
class AppUiLanguage final : public UiLanguage {
public:
    QCoro::Task<> setLocaleFromTag(QString tag) override;
    QCoro::Task<> setLocale(AppLocale locale) override;
    QCoro::Task<> useDeviceLocale() override;
    QString appDisplayName() const override;
};
