/*
 * Opens a picker dialog through the function it is handed, waits for the answer and turns that
 * loosely typed value into an optional result. Each picker packs the current value as the dialog's
 * one property, and a cancelled dialog and an unusable answer both come back as none.
 */
#include "ui/kit/SlideshowPickers.h"

#include "ui/kit/QmlWholeNumber.h"
#include "ui/kit/ViewNames.h"

namespace {

std::optional<int> wholeNumber(const DialogHost::Answer& answer) {
    return answer ? qmlWholeNumber(*answer) : std::nullopt;
}

std::optional<SlideshowTransitionType> transitionOf(const DialogHost::Answer& answer) {
    // Text is looked up as a name before anything is read as a number; every other type has to
    // pass as a whole number.
    if (answer && answer->typeId() == QMetaType::QString)
        return slideshowTransitionTypeFromName(answer->toString());
    const std::optional<int> number = wholeNumber(answer);
    // The cast below accepts any int, so the bounds come first; they hold only while Slide is the
    // first enumerator and None the last.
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

PickerDialogs pickerDialogsOn(std::shared_ptr<DialogHost> dialogs) {
    // The function shares ownership of the host, so a copy of it can still open dialogs after the
    // caller has let its own pointer go.
    return [dialogs = std::move(dialogs)](QString view, QVariantMap properties) {
        return dialogs->show(std::move(view), std::move(properties));
    };
}

QCoro::Task<std::optional<int>> pickSlideshowInterval(PickerDialogs dialogs, int seconds) {
    QCoro::Task<DialogHost::Answer> shown =
        dialogs(ViewName::intervalPickerDialog, intervalProperties(seconds));
    co_return wholeNumber(co_await std::move(shown));
}

QCoro::Task<std::optional<SlideshowTransitionType>> pickSlideshowTransition(PickerDialogs dialogs,
                                                                            SlideshowTransitionType current) {
    QCoro::Task<DialogHost::Answer> shown =
        dialogs(ViewName::transitionPickerDialog, transitionProperties(current));
    co_return transitionOf(co_await std::move(shown));
}
