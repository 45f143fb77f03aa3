#include "ui/preview/PhotoDetailsText.h"

#include "gallery/media/GalleryItemAccess.h"
#include "gallery/media/GalleryRenditions.h"
#include "gallery/media/ImageReaderScreening.h"
#include "gallery/session/ByteSizeText.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSize>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>
#include <qcoro/qcorofuture.h>

namespace {

struct FileFacts {
    qint64 length = -1;
    // Invalid when the header could not be read, or was not asked for.
    QSize size;
};

// The size as shown: a quarter turn swaps the sides.
QSize uprightSize(const QImageReader& reader) {
    const QSize stored = reader.size();
    if (!stored.isValid())
        return {};
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90) ? stored.transposed()
                                                                                     : stored;
}

// The header's size, only after the checks the renditions make before a reader sees the bytes.
QSize headerSize(const QByteArray& bytes) {
    if (!imageReadersMayLook(bytes, GalleryRenditions::sourcePixelLimit))
        return {};
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    return uprightSize(reader);
}

// Blocks on the file: run off the event loop. None when the file cannot be opened or read.
std::optional<FileFacts> readFileFacts(const QString& path, bool needSize) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    FileFacts facts;
    facts.length = file.size();
    if (!needSize || facts.length > GalleryRenditions::sourceFileLimit)
        return facts;
    // Read to its end, which a pipe or a slow folder gives in parts.
    QByteArray bytes;
    while (bytes.size() <= GalleryRenditions::sourceFileLimit) {
        const QByteArray part = file.read(GalleryRenditions::sourceFileLimit + 1 - bytes.size());
        if (part.isEmpty())
            break;
        bytes += part;
    }
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (bytes.size() <= GalleryRenditions::sourceFileLimit) {
        // What was read is the file, also where the file system tells no length.
        facts.length = bytes.size();
        facts.size = headerSize(bytes);
    }
    return facts;
}

QString composeDetails(const QSize& size, std::optional<qint64> bytes) {
    const QString dimensions =
        size.isValid() ? QString::number(size.width()) + QChar(0x00D7) + QString::number(size.height())
                       : QString();
    if (!dimensions.isEmpty() && bytes)
        return dimensions + QStringLiteral(" (") + formatByteSize(*bytes) + QLatin1Char(')');
    if (!dimensions.isEmpty())
        return dimensions;
    if (bytes)
        return formatByteSize(*bytes);
    return {};
}

} // namespace

QCoro::Task<QString> photoDetailsText(std::shared_ptr<GalleryItemAccess> access, GalleryItem item) {
    try {
        QSize size;
        if (item.kind == GalleryItemKind::MobileLibraryAsset) {
            QCoro::Task<std::optional<PhotoLibraryAsset>> finding = access->findLibraryAsset(item);
            if (const std::optional<PhotoLibraryAsset> asset = co_await std::move(finding))
                size = QSize(asset->width, asset->height);
        }
        const bool needSize = !size.isValid();
        QCoro::Task<std::optional<std::optional<FileFacts>>> reading =
            access->withFileAccess<std::optional<FileFacts>>(
                item, [needSize](QString path) -> QCoro::Task<std::optional<FileFacts>> {
                    QFuture<std::optional<FileFacts>> facts =
                        QtConcurrent::run([path, needSize] { return readFileFacts(path, needSize); });
                    co_return co_await facts;
                });
        const std::optional<std::optional<FileFacts>> facts = co_await std::move(reading);
        // A file that cannot be reached or read has no details, whatever was stored of it.
        if (!facts || !*facts)
            co_return QString();
        if (needSize)
            size = (*facts)->size;
        co_return composeDetails(size, (*facts)->length);
    } catch (...) {
        co_return QString();
    }
}
