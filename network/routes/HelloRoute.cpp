/*
 * Answers a peer's introduction by passing it through a chain of checks, each with its own status
 * code, before anything is recorded. A hello that passes updates the registry first and the
 * favourites second, and the reply carries this device's own record.
 */
#include "network/routes/HelloRoute.h"

#include "core/platform/DeviceInfo.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/records/PortText.h"
#include "network/records/ProtocolVersion.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/routes/RouteBody.h"

HelloRoute::HelloRoute(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

QCoro::Task<ServerResponse> HelloRoute::answer(RouteIdentity identity, ServerRequest request) const {
    const RegisterDto own = identity.registerDto(*dependencies_.device);
    // Both pointers are taken before the first suspension, so the coroutine itself keeps the
    // notifiers alive across its waits.
    const std::shared_ptr<NearbyDevicesNotifier> registry = dependencies_.registry.get();
    const std::shared_ptr<FavoriteDevicesNotifier> favorites = dependencies_.favorites;

    std::variant<RegisterDto, ServerResponse> body = co_await readRouteBody<RegisterDto>(request);
    if (auto* refusal = std::get_if<ServerResponse>(&body))
        co_return *refusal;
    RegisterDto sender = std::get<RegisterDto>(body);

    if (sender.fingerprint == identity.fingerprint)
        co_return jsonResponse(412, QStringLiteral("Self-discovered"));
    if (!isCompatibleVersion(sender.version))
        co_return jsonResponse(405, QStringLiteral("Incompatible application"));
    // Read after the body has arrived, so discovery switched off in the meantime still counts.
    if (!registry->state().discoverable)
        co_return jsonResponse(404, QStringLiteral("Not available"));
    // Unlike the info route, a missing port is refused here, not replaced by this server's own.
    if (!sender.port || !isValidPort(*sender.port))
        co_return jsonResponse(400, QStringLiteral("Sender port is invalid"));
    if (!presentsFingerprint(request, sender.fingerprint))
        co_return jsonResponse(401, QStringLiteral("Fingerprint mismatch"));

    // The address comes from the connection, the port from the body, since the peer's outgoing
    // port is not the one it listens on.
    const Device device = Device::fromRegisterDto(sender, remoteAddressOf(request), *sender.port);
    registry->upsertDevice(device);
    FavoriteAction update =
        UpdateFavoriteEndpointAction{device.fingerprint, device.alias, device.ip, device.port};
    co_await favorites->dispatch(std::move(update));
    co_return jsonRecordResponse(200, own.toJson());
}
