/*
 * Renders the state as one line of text, with the addresses joined by commas.
 */
#include "core/netstate/NetworkState.h"

QString NetworkState::toString() const {
    return QStringLiteral("NetworkState(localIps: [%1], initialized: %2)")
        .arg(localIps.join(QStringLiteral(", ")),
             initialized ? QStringLiteral("true") : QStringLiteral("false"));
}
