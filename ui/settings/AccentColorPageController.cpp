/*
 * Turns picks, drags, typed codes and pastes into writes of one setting, and reads the shown
 * colour back from it. The page itself keeps only the colour it opened with and a drag not stored
 * yet. Picks are stored straight away, while drags pass through storeDragged(), which the timer
 * spaces out. The methods QML calls hand their tasks to runGuarded; pick(), toggleSystemColor()
 * and cancel() return the task, so a caller can await it.
 */
#include "ui/settings/AccentColorPageController.h"

#include "core/async/Clock.h"
#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/settings/SettingsNotifier.h"
#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"
#include "ui/settings/MaterialSwatch.h"
#include "ui/theme/ThemeChoice.h"

#include <QRegularExpression>

namespace {

const Logger& accentLogger() {
    static const Logger logger(QStringLiteral("Settings"));
    return logger;
}

} // namespace

// initialColor_ is read through settings_, which is declared before it and so is set already; the
// pointer in dependencies has been moved from by then.
AccentColorPageController::AccentColorPageController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , settings_(std::move(dependencies.settings))
    , systemColors_(dependencies.systemColors)
    , initialColor_(settings_->state().primaryColor)
    , copyText_(std::move(dependencies.copyText))
    , pasteText_(std::move(dependencies.pasteText)) {
    connect(settings_.get(), &SettingsNotifier::changed, this, &AccentColorPageController::colorChanged);
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this,
            &AccentColorPageController::swatchesChanged);
    if (dependencies.clock) {
        dragTimer_ = dependencies.clock->createTimer();
        // Stores the last colour that came during the interval. With none waiting, the timer is
        // not started again here.
        connect(dragTimer_.get(), &ClockTimer::timeout, this, [this] {
            if (dragged_)
                storeDragged();
        });
    }
}

// Defined here because the header only declares ClockTimer, and unique_ptr needs the complete type
// to delete it.
AccentColorPageController::~AccentColorPageController() = default;

QRgb AccentColorPageController::colorInEffect() const {
    return themeSeedColor(settings_->state().primaryColor, systemColors_).rgba();
}

bool AccentColorPageController::followsSystemColor() const {
    return !settings_->state().primaryColor;
}

QString AccentColorPageController::hexCode() const {
    // The mask drops the alpha and the width keeps leading zeros: 0xFF00AB0C gives "00AB0C".
    return QStringLiteral("%1").arg(colorInEffect() & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

QVariantList AccentColorPageController::swatches() const {
    const TextCatalog texts = currentTexts();
    QVariantList swatches;
    for (const MaterialSwatch& swatch : materialSwatches()) {
        QVariantList shades;
        // Wrapped as QColor, since a bare QRgb would reach QML as a plain number.
        for (const QRgb shade : swatch.shades)
            shades.append(QColor::fromRgba(shade));
        swatches.append(QVariantMap{{QStringLiteral("name"), swatch.name},
                                    {QStringLiteral("label"), materialSwatchLabel(swatch, texts)},
                                    {QStringLiteral("main"), QColor::fromRgba(swatch.main)},
                                    {QStringLiteral("shades"), shades}});
    }
    return swatches;
}

void AccentColorPageController::store(QRgb color) {
    runGuarded(pick(color), accentLogger(), QStringLiteral("Could not store the accent colour"));
}

void AccentColorPageController::choose(const QColor& color) {
    // A waiting drag is older than this choice and would overwrite it at the next timeout.
    dragged_.reset();
    store(color.rgba());
}

void AccentColorPageController::drag(const QColor& color) {
    dragged_ = color.rgba();
    // With moves at 0, 30 and 60 ms, the first is stored at once, the second is replaced by the
    // third, and the third is stored when the 80 ms are over.
    if (!dragTimer_ || !dragTimer_->isActive())
        storeDragged();
}

void AccentColorPageController::storeDragged() {
    // Needs a waiting colour; both callers make sure of one. It is cleared before the store, so
    // the same move is not stored twice.
    const QRgb color = *dragged_;
    dragged_.reset();
    store(color);
    if (dragTimer_)
        dragTimer_->start(dragInterval);
}

std::optional<QRgb> AccentColorPageController::colorOfHexCode(const QString& code) {
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("#?([0-9A-Fa-f]{6})")));
    // The pattern is anchored, so longer text around a code does not match; only outer white space
    // is forgiven.
    const QRegularExpressionMatch match = form.match(code.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // The code has no alpha, so the colour is made opaque: "#1a2B3c" gives 0xFF1A2B3C.
    return 0xFF000000u | match.captured(1).toUInt(nullptr, 16);
}

bool AccentColorPageController::chooseHexCode(const QString& code) {
    const std::optional<QRgb> color = colorOfHexCode(code);
    if (color)
        choose(QColor::fromRgba(*color));
    return color.has_value();
}

void AccentColorPageController::copyHexCode() const {
    if (copyText_)
        copyText_(hexCode());
}

bool AccentColorPageController::pasteHexCode() {
    // Also false when no clipboard function was given.
    return pasteText_ && chooseHexCode(pasteText_());
}

void AccentColorPageController::toggleDynamicColor() {
    dragged_.reset();
    runGuarded(toggleSystemColor(), accentLogger(), QStringLiteral("Could not store the accent colour"));
}

void AccentColorPageController::restore() {
    runGuarded(cancel(), accentLogger(), QStringLiteral("Could not restore the accent colour"));
}

QCoro::Task<> AccentColorPageController::pick(QRgb color) {
    return settings_->setPrimaryColor(color);
}

QCoro::Task<> AccentColorPageController::toggleSystemColor() {
    // The earlier colour is not remembered: toggling twice from a custom colour ends at the
    // default one.
    if (followsSystemColor())
        return settings_->setPrimaryColor(defaultSeedColor);
    return settings_->setPrimaryColor(std::nullopt);
}

QCoro::Task<> AccentColorPageController::cancel() {
    // A drag still waiting for its turn would otherwise come after the restored colour.
    dragged_.reset();
    // Stopping the timer also lets the next drag be stored at once.
    if (dragTimer_)
        dragTimer_->stop();
    return settings_->setPrimaryColor(initialColor_);
}
