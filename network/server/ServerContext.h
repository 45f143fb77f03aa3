#pragma once

#include "network/server/ServerState.h"

#include <functional>
#include <optional>

class ServerService;

// What the route objects get of the server: the running state and a way to replace it. It lives as
// long as the service.
class ServerContext {
public:
    using Update = std::function<std::optional<ServerState>(const std::optional<ServerState>&)>;

    explicit ServerContext(ServerService& service);

    // Throws ServerNotRunningError while the server is stopped.
    const ServerState& runningState() const;
    // Replaces the state by `update` of the current one. While stopped the update sees none and the
    // state stays none, whatever it returns.
    void update(const Update& update) const;

private:
    ServerService& service_;
};
