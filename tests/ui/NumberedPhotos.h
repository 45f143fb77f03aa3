#pragma once

#include "gallery/library/GalleryItem.h"

#include <QList>
#include <QString>
#include <QStringList>

// Photos without a file, named by their number ("1", "2", ...), for the views' controllers that only
// order, count and remove them.
inline GalleryItem numberedPhoto(int number) {
    GalleryItem item;
    item.displayName = QString::number(number);
    item.path = QStringLiteral("/p/") + QString::number(number) + QStringLiteral(".jpg");
    return item;
}

// Photos 1 to `count`.
inline QList<GalleryItem> numberedPhotos(int count) {
    QList<GalleryItem> items;
    for (int number = 1; number <= count; ++number)
        items.append(numberedPhoto(number));
    return items;
}

inline QStringList displayNamesOf(const QList<GalleryItem>& items) {
    QStringList names;
    for (const GalleryItem& item : items)
        names.append(item.displayName);
    return names;
}
