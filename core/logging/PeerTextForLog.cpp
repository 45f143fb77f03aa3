#include "core/logging/PeerTextForLog.h"

#include "core/logging/LogRecordPrinter.h"

QString peerTextForLog(const QString& text, qsizetype maxChars) {
    QString line = escapeControlCharacters(text);
    if (line.size() <= maxChars)
        return line;
    const QLatin1StringView ellipsis("...");
    qsizetype kept = std::max<qsizetype>(0, maxChars - ellipsis.size());
    // Half of a surrogate pair would print as a replacement character.
    if (kept > 0 && line.at(kept - 1).isHighSurrogate())
        --kept;
    line.truncate(kept);
    return line + ellipsis;
}
