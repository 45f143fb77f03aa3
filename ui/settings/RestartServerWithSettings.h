#pragma once

#include "network/server/ServerService.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// Puts the server on a new alias or port: stops it, then starts it with `alias` and `port`. The new
// state, or none when another start got in between; a failing start throws and leaves it stopped.
QCoro::Task<std::optional<ServerState>> restartServerWithSettings(std::shared_ptr<ServerService> server,
                                                                  QString alias, int port);
