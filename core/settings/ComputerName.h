#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

// This computer's name as the user knows it: hostnamed's pretty name, else the host name; empty when
// neither is known.
QCoro::Task<QString> computerName();
