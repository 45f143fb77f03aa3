#pragma once

#include "core/logging/Logger.h"

#include <QSet>
#include <QString>

class NetworkLogNotifier;
class SessionRenditions;
struct SessionTrafficCounters;

// The sessions' lines: "[Gallery] " and the text in the in-app log (START, STOP, SEND, SUMMARY) or at
// INFO on "GallerySession" (the PREP and RECEIVE traces).
class GallerySessionLog {
public:
    struct Dependencies {
        NetworkLogNotifier* networkLog = nullptr;
        // What the sessions moved since the last summary, which the summary counts from anew.
        SessionTrafficCounters* counters = nullptr;
        SessionRenditions* renditions = nullptr;
    };

    explicit GallerySessionLog(Dependencies dependencies);

    // A STOP line follows only a session that had its START line.
    void traceStart(const QString& sessionId, const QString& text);
    void traceStop(const QString& sessionId, const QString& text);
    // Logs what the session moved, when it moved anything, and starts the counts again.
    void summaryLine();
    void log(const QString& text) const;
    void trace(const QString& text) const;

private:
    Dependencies dependencies_;
    Logger logger_{QStringLiteral("GallerySession")};
    QSet<QString> tracedSessionIds_;
};
