/*
 * Prefixes session lines and sends them to the in-app network log or to the logger, and condenses
 * the shared traffic and rendition counters into one summary line. A set of session ids ties stop
 * lines to start lines: a start adds the id and a stop takes it out again.
 */
#include "gallery/session/GallerySessionLog.h"

#include "core/netlog/NetworkLogNotifier.h"
#include "gallery/rendition/SessionRenditions.h"
#include "gallery/session/ByteSizeText.h"
#include "gallery/session/SessionTrafficCounters.h"

#include <QStringList>

GallerySessionLog::GallerySessionLog(Dependencies dependencies)
    : dependencies_(dependencies) {}

void GallerySessionLog::traceStart(const QString& sessionId, const QString& text) {
    tracedSessionIds_.insert(sessionId);
    log(QStringLiteral("START ") + text);
}

void GallerySessionLog::traceStop(const QString& sessionId, const QString& text) {
    // Taking the id out is also the test, so a second stop for the same session, or one for a
    // session that was never traced, writes nothing.
    if (!tracedSessionIds_.remove(sessionId))
        return;
    log(QStringLiteral("STOP ") + text);
}

void GallerySessionLog::summaryLine() {
    SessionTrafficCounters& counters = *dependencies_.counters;
    QStringList parts;
    if (counters.sentCount > 0)
        parts << QStringLiteral("sent=%1/%2").arg(counters.sentCount).arg(formatByteSize(counters.sentBytes));
    if (counters.receivedCount > 0)
        parts << QStringLiteral("received=%1/%2")
                     .arg(counters.receivedCount)
                     .arg(formatByteSize(counters.receivedBytes));
    const RenditionCacheCounters source = dependencies_.renditions->counters();
    // Lookups are hits plus misses: 3 memory hits and 1 miss read "source-cache=3/4 memory hits".
    const int sourceLookups = source.memoryHits + source.memoryMisses;
    if (sourceLookups > 0) {
        parts << QStringLiteral("source-cache=%1/%2 memory hits").arg(source.memoryHits).arg(sourceLookups);
        const int diskLookups = source.diskHits + source.diskMisses;
        if (diskLookups > 0)
            parts << QStringLiteral("disk-cache=%1/%2 hits").arg(source.diskHits).arg(diskLookups);
    }
    const int displayLookups = counters.displayMemoryHits + counters.displayMemoryMisses;
    if (displayLookups > 0)
        parts << QStringLiteral("receiver-cache=%1/%2 memory hits")
                     .arg(counters.displayMemoryHits)
                     .arg(displayLookups);
    if (!parts.isEmpty())
        log(QStringLiteral("SUMMARY ") + parts.join(QStringLiteral(", ")));
    // The reference points at the shared counters, so this clears them for their other users too,
    // even when no line was written.
    counters = SessionTrafficCounters{};
    dependencies_.renditions->resetCounters();
}

void GallerySessionLog::log(const QString& text) const {
    dependencies_.networkLog->addLog(QStringLiteral("[Gallery] ") + text);
}

void GallerySessionLog::trace(const QString& text) const {
    logger_.info(QStringLiteral("[Gallery] ") + text);
}
