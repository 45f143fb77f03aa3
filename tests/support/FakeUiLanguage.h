#pragma once

#include "core/settings/UiLanguage.h"

#include <QStringList>

// Records what the settings store asks of the interface language, in order: "fromTag <tag>",
// "locale <tag>", "device".
class FakeUiLanguage : public UiLanguage {
public:
    QCoro::Task<> setLocaleFromTag(QString tag) override {
        calls.append(QStringLiteral("fromTag ") + tag);
        co_return;
    }
    QCoro::Task<> setLocale(AppLocale locale) override {
        calls.append(QStringLiteral("locale ") + localeTag(locale));
        co_return;
    }
    QCoro::Task<> useDeviceLocale() override {
        calls.append(QStringLiteral("device"));
        co_return;
    }
    QString appDisplayName() const override { return displayName; }

    QStringList calls;
    QString displayName = QStringLiteral("Vistrela");
};
