/*
 * Counts a name's grapheme clusters in one pass, noting the possible cut on the way.
 */
#include "ui/recent/ChipLabel.h"

#include <QTextBoundaryFinder>

namespace {

constexpr int longestLabel = 32;
constexpr int keptCharacters = 29;

} // namespace

QString chipLabel(const QString& name) {
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, name);
    qsizetype cut = 0;
    int characters = 0;
    for (qsizetype next = boundaries.toNextBoundary(); next >= 0; next = boundaries.toNextBoundary()) {
        ++characters;
        if (characters == keptCharacters)
            cut = next;
        // 32 characters return whole; the 33rd ends the loop, and 29 plus three dots make 32
        // again.
        if (characters > longestLabel)
            return name.left(cut) + QStringLiteral("...");
    }
    return name;
}
