#pragma once

#include "bench/CameraLikeImage.h"
#include "gallery/library/GalleryItem.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QList>
#include <QString>
#include <stdexcept>
#include <unistd.h>

// A folder of picked photos as a show starts from them: one 12-megapixel camera-like JPEG (4000 x 3000,
// quality 92) written once, and as many items as asked, each a file of its own name (a hard link to those
// bytes, so a thousand photos cost one photo's disk space and writing time). The program sees distinct
// files: every item has its own path and so its own rendition cache entries. One more link, `spare`, is
// no item of the show, for renditions made beside it.
class CameraPhotoFolder {
public:
    CameraPhotoFolder(const QString& folder, int count)
        : folder_(folder) {
        QDir().mkpath(folder);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(92);
        if (!writer.write(cameraLikeImage(4000, 3000)))
            throw std::runtime_error("the camera photo could not be encoded");
        bytes_ = bytes.size();
        const QString original = folder_.filePath(QStringLiteral("original.jpg"));
        QFile file(original);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("the camera photo could not be written");
        file.close();
        for (int i = 0; i < count; ++i)
            items_ << linkedItem(original, QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        spare_ = linkedItem(original, QStringLiteral("spare.jpg"));
    }

    const QList<GalleryItem>& items() const { return items_; }
    const GalleryItem& spare() const { return spare_; }
    qint64 photoBytes() const { return bytes_; }

private:
    GalleryItem linkedItem(const QString& original, const QString& name) const {
        const QString path = folder_.filePath(name);
        if (::link(QFile::encodeName(original).constData(), QFile::encodeName(path).constData()) != 0)
            throw std::runtime_error("could not link " + path.toStdString());
        GalleryItem item;
        item.displayName = name;
        item.path = path;
        // The bench's host resolves a bookmark as the path it names.
        item.bookmarkData = path;
        item.size = bytes_;
        return item;
    }

    QDir folder_;
    qint64 bytes_ = 0;
    QList<GalleryItem> items_;
    GalleryItem spare_;
};
