#include "gallery/session/SessionLogText.h"

#include "gallery/library/GalleryItem.h"

#include <QRegularExpression>

QString singleLineLogText(const GalleryItem& item) {
    return singleLineLogText(item.displayName);
}

QString singleLineLogText(const QString& original) {
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    QString text = original;
    text.replace(lineBreaks, QStringLiteral(" "));
    if (text.size() < 122)
        return text;
    // Never split a surrogate pair at the cut.
    qsizetype cut = 114;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("...");
}
