#pragma once

#include "network/server/ServerSessions.h"

// The sessions of a program that runs none: no session routes, and nothing to end.
class NoServerSessions : public ServerSessions {
public:
    void registerRoutes(HttpRouter&) override {}
    QCoro::Task<> endOutgoingSession() override { co_return; }
    QCoro::Task<> endIncomingSession() override { co_return; }
};
