#pragma once

#include "network/server/ServerState.h"

#include <functional>
#include <optional>

class ProviderContainer;
class ServerService;

// What the route objects get of the server: the state container, the running state and a way to
// replace it. It lives as long as the service.
class ServerContext {
public:
    using Update = std::function<std::optional<ServerState>(const std::optional<ServerState>&)>;

    ServerContext(ProviderContainer& container, ServerService& service);

    ProviderContainer& container() const { return container_; }
    // Throws ServerNotRunningError while the server is stopped.
    const ServerState& runningState() const;
    // Replaces the state by `update` of the current one. While stopped the update sees none and the
    // state stays none, whatever it returns.
    void update(const Update& update) const;

private:
    ProviderContainer& container_;
    ServerService& service_;
};
