/*
 * Derives two inputs of an incoming session: the source device, put together from the request, the
 * stored favourite and the peer's address, and the display edge, taken from the window's size in
 * physical pixels.
 */
#include "gallery/session/IncomingSessionStart.h"

#include "gallery/rendition/DisplayEdge.h"
#include "gallery/session/SessionPages.h"
#include "gallery/session/SessionRequest.h"
#include "i18n/CurrentTexts.h"
#include "i18n/DeviceTypeNames.h"

#include <algorithm>
#include <cmath>

namespace {

DeviceType incomingSourceTypeNamed(const QString& name, DeviceType fallback) {
    // The name is compared with the display names in this installation's current language. An
    // empty name, or one that matches none of them, gives the favourite's stored type.
    if (name.isEmpty())
        return fallback;
    const TextCatalog texts = currentTexts();
    for (int index = 0; index < deviceTypeCount; ++index) {
        const DeviceType type = *deviceTypeFromIndex(index);
        if (deviceTypeDisplayName(texts, type) == name)
            return type;
    }
    return fallback;
}

} // namespace

Device incomingSessionSource(const FavoriteDevice& favorite, const SessionRequest& request,
                             const QString& peerAddress) {
    Device source;
    source.ip = peerAddress;
    source.port = request.sourcePort;
    source.fingerprint = request.sourceFingerprint;
    source.alias = request.sourceAlias;
    source.deviceModel = favorite.deviceModel;
    source.deviceType = incomingSourceTypeNamed(request.sourceDeviceType, favorite.deviceType);
    return source;
}

int displayEdgeOf(const SessionPages* pages) {
    if (!pages || !pages->isMounted())
        return snapDisplayEdge(0);
    const QSizeF size = pages->viewSize();
    const qreal ratio = pages->pixelRatio();
    // Rounded in the double domain and held within int before the conversion.
    const double longer = std::max(std::round(size.width() * ratio), std::round(size.height() * ratio));
    // A 1280 by 800 view at ratio 1.5 gives 1920, which is then snapped. NaN becomes 0, because
    // clamp would let it through.
    const double bounded = std::isnan(longer) ? 0.0 : std::clamp(longer, 0.0, 100'000.0);
    return snapDisplayEdge(static_cast<int>(bounded));
}
