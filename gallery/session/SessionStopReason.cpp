/*
 * Maps each stop reason to a fixed word; a value outside the four enumerators falls past the
 * switch to a null string.
 */
#include "gallery/session/SessionStopReason.h"

QString sessionStopReasonText(SessionStopReason reason) {
    switch (reason) {
    case SessionStopReason::Source:
        return QStringLiteral("source");
    case SessionStopReason::Display:
        return QStringLiteral("display");
    case SessionStopReason::GaveUp:
        return QStringLiteral("gave-up");
    case SessionStopReason::Quit:
        return QStringLiteral("quit");
    }
    return QString();
}
