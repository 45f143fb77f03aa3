/*
 * Builds the candidate list, then sorts it by a small rank, highest first; the sort is stable, so
 * equal ranks keep the order they arrived in.
 */
#include "core/netstate/LocalAddressOrder.h"

#include <algorithm>

namespace {

int rankOf(const QString& address, const std::optional<QString>& preferred) {
    if (preferred && address == *preferred)
        return 10;
    return address.endsWith(QStringLiteral(".1")) ? 0 : 1;
}

} // namespace

QStringList orderLocalAddresses(const QStringList& addresses, const std::optional<QString>& preferred) {
    QStringList ordered;
    std::optional<QString> effectivePreferred;
    if (preferred) {
        if (addresses.isEmpty())
            return {*preferred};
        ordered.append(*preferred);
        for (const QString& address : addresses) {
            if (!ordered.contains(address))
                ordered.append(address);
        }
        if (!preferred->endsWith(QStringLiteral(".1")))
            effectivePreferred = preferred;
    } else {
        ordered = addresses;
    }
    std::stable_sort(ordered.begin(), ordered.end(), [&](const QString& left, const QString& right) {
        return rankOf(left, effectivePreferred) > rankOf(right, effectivePreferred);
    });
    return ordered;
}
