/*
 * Opens the two slideshow dialogs and turns their loosely typed answers into an interval or a
 * transition type. An answer that does not fit becomes an empty optional, just like a cancel, so
 * the caller has one case to handle.
 */
#include "ui/settings/SlideshowPickers.h"

#include "ui/kit/DialogHost.h"
#include "ui/kit/ViewNames.h"

#include <cmath>

namespace {

// Texts and booleans are left out on purpose of the check: QVariant would convert both to a
// number.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

std::optional<int> wholeNumber(const DialogHost::Answer& answer) {
    if (!answer || !isNumber(*answer))
        return std::nullopt;
    const double number = answer->toDouble();
    // The bound keeps the rounded value well inside the range of int, and NaN or infinity is
    // turned away before rounding.
    if (!std::isfinite(number) || std::abs(number) > 1e6)
        return std::nullopt;
    // Rounds to the nearest whole number, halves away from zero: 4.6 gives 5 and 2.5 gives 3.
    return static_cast<int>(std::lround(number));
}

// A text is looked up as a name only, so "1" is not read as the number 1.
std::optional<SlideshowTransitionType> transitionOf(const DialogHost::Answer& answer) {
    if (answer && answer->typeId() == QMetaType::QString)
        return slideshowTransitionTypeFromName(answer->toString());
    const std::optional<int> number = wholeNumber(answer);
    // The range test relies on Slide being the lowest and None the highest number of the enum; a
    // type added outside them would be refused.
    if (!number || *number < int(SlideshowTransitionType::Slide) ||
        *number > int(SlideshowTransitionType::None))
        return std::nullopt;
    return SlideshowTransitionType(*number);
}

// GCC 12 cannot build a braced map inside a coroutine; these build the dialogs' properties outside one.
QVariantMap intervalProperties(int seconds) {
    return {{QStringLiteral("seconds"), seconds}};
}

QVariantMap transitionProperties(SlideshowTransitionType current) {
    return {{QStringLiteral("value"), int(current)}};
}

} // namespace

QCoro::Task<std::optional<int>> pickSlideshowInterval(std::shared_ptr<DialogHost> dialogs, int seconds) {
    QCoro::Task<DialogHost::Answer> shown =
        dialogs->show(ViewName::intervalPickerDialog, intervalProperties(seconds));
    co_return wholeNumber(co_await std::move(shown));
}

QCoro::Task<std::optional<SlideshowTransitionType>>
pickSlideshowTransition(std::shared_ptr<DialogHost> dialogs, SlideshowTransitionType current) {
    QCoro::Task<DialogHost::Answer> shown =
        dialogs->show(ViewName::transitionPickerDialog, transitionProperties(current));
    co_return transitionOf(co_await std::move(shown));
}
