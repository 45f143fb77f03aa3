#pragma once

#include "network/records/RegisterDto.h"
#include "network/server/HttpRouter.h"
#include "network/server/ServerContext.h"

#include <QString>
#include <memory>

// The device-level routes of the HTTPS device API. Each registration captures the alias, fingerprint
// and port of that start, and the routes answer with them for the life of that router.
class DeviceRoutes {
public:
    explicit DeviceRoutes(const ServerContext& context);

    // Mounts GET "/vorelt/remote/info".
    void registerRoutes(const QString& alias, const QString& fingerprint, int port, HttpRouter& router);

private:
    struct Registration {
        QString alias;
        QString fingerprint;
        int port = 0;
    };

    RegisterDto ownRegisterDto(const Registration& registration) const;
    // Whether the registry lets other devices find this one; the registry owns this switch.
    bool isDiscoverable() const;
    // Records the caller of an info request with "announce"; the registry does this.
    void registerAnnouncingCaller(const HttpRequest& request, const Registration& registration) const;

    QCoro::Task<HttpResponse> info(std::shared_ptr<const Registration> registration,
                                   HttpRequest request) const;

    const ServerContext& context_;
};
