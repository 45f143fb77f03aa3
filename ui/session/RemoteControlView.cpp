/*
 * Computes in one pass what the remote control shows of an outgoing session, as a plain value that
 * can be compared with an earlier one. The flags build on each other from reachable and permitted
 * to the single controls, so their order of assignment matters.
 */
#include "ui/session/RemoteControlView.h"

#include "i18n/CurrentTexts.h"
#include "i18n/ToolkitLocale.h"
#include "ui/session/SlideOrder.h"

RemoteControlView RemoteControlView::of(const OutgoingGallerySession& session) {
    RemoteControlView view;
    const PresentationState& state = session.state;
    view.count = int(session.items.size());
    view.position = SlideOrder::position(state, view.count);
    // Needs the clamped position from the line above. With the play order 2, 0, 1 and position 2
    // the item is 1; unshuffled it is 2.
    view.itemIndex = SlideOrder::itemIndex(state, view.position, view.count);
    view.controlAvailable = session.canSourceControl && session.remoteReachable;
    view.navigationEnabled = view.controlAvailable && !session.shuffleInFlight;
    view.shuffleEnabled =
        view.navigationEnabled && session.supportsShuffle && session.shuffleReady && view.count >= 2;
    view.stepEnabled = view.navigationEnabled && view.count >= 2;
    // Rests on the playing state alone, not on control, so it stays set while the display is
    // unreachable.
    view.intervalActive = state.playing && view.count >= 2;
    view.desktopTarget =
        session.device.deviceType != DeviceType::Android && session.device.deviceType != DeviceType::Ios;
    const auto slideshow = currentTexts().slideshow();
    view.shuffleLabel = session.supportsShuffle ? slideshow.shuffle() : slideshow.shuffleUnsupported();
    const auto remote = currentTexts().remote();
    const QString status = !session.remoteReachable   ? remote.reconnecting()
                           : session.canSourceControl ? remote.connected()
                                                      : remote.controlDisabled();
    QString position = QStringLiteral("%1 / %2").arg(view.count == 0 ? 0 : view.position + 1).arg(view.count);
    // In a right-to-left language the position stands between isolates, as the catalog's names do:
    // beside the status's words its digits and slash would be laid out right to left, as "6 / 1".
    if (toolkitLocale(currentLocale()).textDirection() == Qt::RightToLeft)
        position = QChar(0x2068) + position + QChar(0x2069);
    // Both texts go in with one call, so a percent sign in either is not taken for a place to
    // fill.
    view.statusText = QStringLiteral("%1 • %2").arg(position, status);
    return view;
}
