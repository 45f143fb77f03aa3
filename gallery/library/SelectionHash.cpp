/*
 * Feeds the item keys to SHA-256 one by one, with a newline between neighbours so that the keys
 * "ab", "c" and "a", "bc" hash differently.
 */
#include "gallery/library/SelectionHash.h"

#include <QCryptographicHash>

QString selectionHash(const QList<GalleryItem>& items) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (index > 0)
            hash.addData(QByteArrayView("\n"));
        hash.addData(items[index].key().toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex());
}
