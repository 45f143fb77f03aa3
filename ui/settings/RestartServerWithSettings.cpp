/*
 * Restarts the server in two awaited steps; `server` is taken by value, so the coroutine keeps it
 * alive throughout.
 */
#include "ui/settings/RestartServerWithSettings.h"

QCoro::Task<std::optional<ServerState>> restartServerWithSettings(std::shared_ptr<ServerService> server,
                                                                  QString alias, int port) {
    co_await server->stop();
    co_return co_await server->start(std::move(alias), port);
}
