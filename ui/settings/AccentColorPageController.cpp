#include "ui/settings/AccentColorPageController.h"

#include "core/settings/SettingsNotifier.h"
#include "ui/theme/ThemeChoice.h"

AccentColorPageController::AccentColorPageController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , settings_(std::move(dependencies.settings))
    , systemColors_(dependencies.systemColors)
    , initialColor_(settings_->state().primaryColor) {
    connect(settings_.get(), &SettingsNotifier::changed, this, &AccentColorPageController::colorChanged);
}

QRgb AccentColorPageController::colorInEffect() const {
    return themeSeedColor(settings_->state().primaryColor, systemColors_).rgba();
}

bool AccentColorPageController::followsSystemColor() const {
    return !settings_->state().primaryColor;
}

QCoro::Task<> AccentColorPageController::pick(QRgb color) {
    return settings_->setPrimaryColor(color);
}

QCoro::Task<> AccentColorPageController::toggleSystemColor() {
    if (followsSystemColor())
        return settings_->setPrimaryColor(defaultSeedColor);
    return settings_->setPrimaryColor(std::nullopt);
}

QCoro::Task<> AccentColorPageController::cancel() {
    return settings_->setPrimaryColor(initialColor_);
}
