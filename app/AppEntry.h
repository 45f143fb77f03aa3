#pragma once

#include <QStringList>
#include <qcoro/qcorotask.h>

// App's entry: runs start-up and, when this instance runs, puts the root view into the host's window.
// Returns false when another instance took over and this process should end.
QCoro::Task<bool> runApp(QStringList arguments);

// Releases the root view and the state container; the host calls it once the event loop has ended.
void shutDownApp();
