/*
 * Connects the device routes to their handlers and answers info requests itself. Each call of
 * registerRoutes puts its identity in one shared, constant object that the handlers needing it
 * carry along, so a later call does not alter routes mounted earlier. An info request passes the
 * self check and then the discovery check; an announcing caller is registered in the background
 * while the answer goes out.
 */
#include "network/routes/DeviceRoutes.h"

#include "core/async/EventBoundary.h"
#include "core/platform/DeviceInfo.h"
#include "network/records/ApiRoute.h"
#include "network/records/PortText.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/server/JsonResponse.h"
#include "network/server/ReadBodyLimited.h"

// The members are initialised in declaration order, so dependencies_ must stay declared first: the
// routes read the member, because the parameter has already been moved from.
DeviceRoutes::DeviceRoutes(const ServerContext& context, Dependencies dependencies)
    : dependencies_(std::move(dependencies))
    , hello_({dependencies_.pair.device, dependencies_.pair.registry, dependencies_.pair.favorites})
    , pair_(context, dependencies_.pair)
    , notify_({dependencies_.pair.favorites})
    , show_({dependencies_.pair.window}) {}

void DeviceRoutes::registerRoutes(const QString& alias, const QString& fingerprint, int port,
                                  HttpRouter& router) {
    // The handlers also capture this, so this object must outlive the router's use of them.
    auto identity = std::make_shared<const RouteIdentity>(RouteIdentity{alias, fingerprint, port});
    router.get(apiRoutePath(ApiRoute::Info),
               [this, identity](ServerRequest request) { return info(identity, std::move(request)); });
    router.post(apiRoutePath(ApiRoute::Hello), [this, identity](ServerRequest request) {
        return hello_.answer(*identity, std::move(request));
    });
    router.post(apiRoutePath(ApiRoute::Pair), [this, identity](ServerRequest request) {
        return pair_.answer(*identity, std::move(request));
    });
    router.post(apiRoutePath(ApiRoute::Notify),
                [this](ServerRequest request) { return notify_.answer(std::move(request)); });
    router.post(apiRoutePath(ApiRoute::Show), [this, identity](ServerRequest request) {
        return show_.answer(identity->fingerprint, std::move(request));
    });
}

bool DeviceRoutes::isDiscoverable() const {
    return dependencies_.pair.registry.get()->state().discoverable;
}

void DeviceRoutes::registerAnnouncingCaller(const ServerRequest& request,
                                            const RouteIdentity& identity) const {
    const std::optional<QString> portText = request.queryParameter(QStringLiteral("port"));
    // Only an absent port falls back to this server's own. With own port 4000, no parameter gives
    // 4000, but a text that parsePortText turns down gives no port and the caller is not
    // registered.
    const std::optional<int> port = portText ? parsePortText(*portText) : std::optional<int>(identity.port);
    if (!port)
        return;
    const std::shared_ptr<AnnouncedDeviceRegistrar> registrar = dependencies_.announcedDevices.get();
    runGuarded(
        (*registrar)(remoteAddressOf(request), *port, request.queryParameter(QStringLiteral("deviceId"))),
        Logger(QStringLiteral("NearbyDevices")), QStringLiteral("Could not register an announced device"));
}

QCoro::Task<ServerResponse> DeviceRoutes::info(std::shared_ptr<const RouteIdentity> identity,
                                               ServerRequest request) const {
    // A missing deviceId is an empty optional and never equals the fingerprint, so such a caller
    // passes. This check comes first, so a hidden device still answers 412 to itself.
    if (request.queryParameter(QStringLiteral("deviceId")) == identity->fingerprint)
        co_return jsonResponse(412, QStringLiteral("Self-discovered"));
    if (!isDiscoverable())
        co_return jsonResponse(404, QStringLiteral("Not available"));
    const RegisterDto own = identity->registerDto(*dependencies_.pair.device);
    // The parameter's presence alone counts; its value is not looked at.
    if (request.queryParameter(QStringLiteral("announce")))
        registerAnnouncingCaller(request, *identity);
    co_return jsonRecordResponse(200, own.toJson());
}
