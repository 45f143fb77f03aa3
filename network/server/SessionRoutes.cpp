/*
 * Registers nothing, so the router keeps the routes it had.
 */
#include "network/server/SessionRoutes.h"

void SessionRoutes::registerRoutes(HttpRouter&) {}
