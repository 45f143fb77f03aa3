/*
 * Accumulates a decimal port digit by digit, leading zeros allowed: "00080" gives 80.
 */
#include "network/records/PortText.h"

std::optional<int> parsePortText(const QString& text) {
    // Five digits reach 99999 at most, so the int cannot overflow.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    int port = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        port = port * 10 + (c.unicode() - '0');
    }
    if (!isValidPort(port))
        return std::nullopt;
    return port;
}
