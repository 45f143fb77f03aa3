#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

// Waits for a DNS-SD operation and keeps its failure from its caller: the failure is logged as the
// warning "Unexpected mDNS <label> failure" on "Mdns".
QCoro::Task<> guardMdns(QCoro::Task<> operation, QString label);
