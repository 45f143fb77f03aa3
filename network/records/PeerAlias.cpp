/*
 * Flattens a peer's name to one line in a single pass, then cuts it to the limit.
 */
#include "network/records/PeerAlias.h"

namespace {

bool breaksTheLine(QChar character) {
    switch (character.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString singleLinePeerAlias(const QString& alias) {
    QString line;
    line.reserve(qMin(alias.size(), qsizetype{maxPeerAliasLength}));
    bool inBreak = false;
    for (const QChar character : alias) {
        // Only the first character of a run adds the space, so "A", CR, LF, "B" becomes "A B".
        if (breaksTheLine(character)) {
            if (!inBreak)
                line.append(QLatin1Char(' '));
            inBreak = true;
            continue;
        }
        inBreak = false;
        line.append(character);
    }
    if (line.size() <= maxPeerAliasLength)
        return line;
    qsizetype cut = maxPeerAliasLength;
    // With 99 plain characters before an emoji, index 99 holds its first half, so the cut moves
    // from 100 to 99.
    if (line.at(cut - 1).isHighSurrogate())
        --cut;
    return line.left(cut);
}
