/*
 * Keeps text to one log line of limited length, turning each run of line breaks into one blank.
 */
#include "gallery/session/SessionLogText.h"

#include "gallery/library/GalleryItem.h"

#include <QRegularExpression>

QString singleLineLogText(const QString& text) {
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    QString line = text;
    line.replace(lineBreaks, QStringLiteral(" "));
    // Up to 121 UTF-16 units stay whole; 122 become 114 plus the dots, 117 in all.
    if (line.size() < 122)
        return line;
    // Never split a surrogate pair at the cut.
    qsizetype cut = 114;
    if (line.at(cut - 1).isHighSurrogate())
        --cut;
    return line.left(cut) + QStringLiteral("...");
}

QString singleLineLogText(const GalleryItem& item) {
    return singleLineLogText(item.displayName);
}
