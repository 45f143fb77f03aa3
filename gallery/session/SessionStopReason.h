#pragma once

#include <QString>

// Why a show ended, as its STOP line gives it: the source or the display ended it, its health check gave
// up on the peer, or the program quit.
enum class SessionStopReason { Source, Display, GaveUp, Quit };

// "source", "display", "gave-up" or "quit".
QString sessionStopReasonText(SessionStopReason reason);
