/*
 * Turns whatever a DNS-SD operation throws into a logged warning; the task and label, taken by
 * value, live in the coroutine frame across suspension.
 */
#include "network/mdns/MdnsGuarded.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"

QCoro::Task<> guardMdns(QCoro::Task<> operation, QString label) {
    try {
        co_await std::move(operation);
    } catch (...) {
        Logger(QStringLiteral("Mdns"))
            .warning(QStringLiteral("Unexpected mDNS %1 failure").arg(label), describeCurrentException());
    }
}
