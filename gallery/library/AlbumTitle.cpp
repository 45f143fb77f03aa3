/*
 * Tries the sources of a title from the most specific to the most general and returns at the first
 * that fits: source albums, one file's name, folders, then the generic word for photos. Only
 * titles that go through firstFree are numbered against the other albums. The name of a single
 * source album, file or folder, and the generic title of library photos, are returned as they are,
 * even when another album has the same one.
 */
#include "gallery/library/AlbumTitle.h"

#include "gallery/library/PhotosLibraryReference.h"
#include "i18n/CurrentTexts.h"

#include <QSet>
#include <algorithm>
#include <functional>

namespace {

// Keeps the order of first appearance, so front() is the name of the earliest item that has one.
QStringList distinctNonEmpty(const QStringList& names) {
    QStringList distinct;
    for (const QString& name : names) {
        if (!name.isEmpty() && !distinct.contains(name))
            distinct.append(name);
    }
    return distinct;
}

// "/home/Trip/a.jpg" gives "Trip" and "Trip/a.jpg" gives "Trip" too; "/a.jpg", "a.jpg" and
// "./a.jpg" name no usable folder and give an empty string, which distinctNonEmpty drops later.
QString folderNameOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return QString();
    const QString parent = path.left(slash);
    const QString name = parent.mid(parent.lastIndexOf(QLatin1Char('/')) + 1).trimmed();
    return name == QLatin1String(".") ? QString() : name;
}

// `base` while no album has it, else the first numbered form from 2 on that no album has.
QString firstFree(const QString& base, const QSet<QString>& taken,
                  const std::function<QString(const QString&, qint64)>& numbered) {
    if (!taken.contains(base))
        return base;
    for (qint64 number = 2;; ++number) {
        const QString candidate = numbered(base, number);
        if (!taken.contains(candidate))
            return candidate;
    }
}

} // namespace

QString albumTitleFor(const QList<GalleryItem>& items, const QList<RecentAlbum>& albums) {
    const TextCatalog texts = currentTexts();
    const RecentTexts recent = texts.recent();
    const auto numberedTitle = [&recent](const QString& title, qint64 n) {
        return recent.titleNumbered(title, n);
    };
    const auto numberedFolderTitle = [&recent](const QString& title, qint64 n) {
        return recent.titleWithMore(title, n);
    };
    QSet<QString> taken;
    for (const RecentAlbum& album : albums)
        taken.insert(album.generatedTitle);

    QStringList albumNames;
    for (const GalleryItem& item : items)
        albumNames.append(item.sourceAlbumName.value_or(QString()).trimmed());
    albumNames = distinctNonEmpty(albumNames);
    if (albumNames.size() == 1)
        return albumNames.front();
    if (albumNames.size() > 1)
        return firstFree(albumNames.front(), taken, numberedTitle);

    const QString genericTitle = texts.gallery().photos();
    // One library photo is enough for the generic title, and this comes before the single-item
    // case, so a lone library photo without an album is not titled by its file name.
    if (std::any_of(items.begin(), items.end(), hasPhotosLibraryReference))
        return genericTitle;
    if (items.size() == 1)
        return items.front().displayName;

    QStringList folders;
    for (const GalleryItem& item : items) {
        if (item.kind == GalleryItemKind::DesktopFile && item.path)
            folders.append(folderNameOf(*item.path));
    }
    folders = distinctNonEmpty(folders);
    if (folders.size() == 1)
        return folders.front();
    if (folders.size() > 1)
        return firstFree(folders.front(), taken, numberedFolderTitle);
    // Reached by an empty list, and by several items of which none yields a folder name.
    return firstFree(genericTitle, taken, numberedTitle);
}
