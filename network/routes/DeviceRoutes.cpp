#include "network/routes/DeviceRoutes.h"

#include "network/records/ApiRoute.h"
#include "network/records/DeviceInfoProvider.h"
#include "network/records/ProtocolVersion.h"
#include "network/server/JsonResponse.h"

DeviceRoutes::DeviceRoutes(const ServerContext& context)
    : context_(context) {}

void DeviceRoutes::registerRoutes(const QString& alias, const QString& fingerprint, int port,
                                  HttpRouter& router) {
    auto registration = std::make_shared<const Registration>(Registration{alias, fingerprint, port});
    router.get(apiRoutePath(ApiRoute::Info),
               [this, registration](HttpRequest request) { return info(registration, std::move(request)); });
}

RegisterDto DeviceRoutes::ownRegisterDto(const Registration& registration) const {
    const DeviceInfo& device = context_.container().get(deviceInfoProvider);
    return RegisterDto{registration.alias,       device.deviceModel, device.deviceType,
                       registration.fingerprint, registration.port,  protocolVersion()};
}

bool DeviceRoutes::isDiscoverable() const {
    return true;
}

void DeviceRoutes::registerAnnouncingCaller(const HttpRequest&, const Registration&) const {}

QCoro::Task<HttpResponse> DeviceRoutes::info(std::shared_ptr<const Registration> registration,
                                             HttpRequest request) const {
    if (request.queryParameter(QStringLiteral("deviceId")) == registration->fingerprint)
        co_return jsonResponse(412, QStringLiteral("Self-discovered"));
    if (!isDiscoverable())
        co_return jsonResponse(404, QStringLiteral("Not available"));
    const RegisterDto own = ownRegisterDto(*registration);
    if (request.queryParameter(QStringLiteral("announce")))
        registerAnnouncingCaller(request, *registration);
    co_return jsonRecordResponse(200, own.toJson());
}
