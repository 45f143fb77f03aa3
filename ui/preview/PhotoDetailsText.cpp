#include "ui/preview/PhotoDetailsText.h"

#include "gallery/media/GalleryItemAccess.h"
#include "gallery/session/ByteSizeText.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSize>
#include <optional>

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

QCoro::Task<FileFacts> readFileFacts(QString path, bool needSize) {
    FileFacts facts;
    facts.length = QFileInfo(path).size();
    if (needSize) {
        QImageReader reader(path);
        facts.size = uprightSize(reader);
    }
    co_return facts;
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
        std::optional<qint64> bytes = item.size;
        QSize size;
        if (item.kind == GalleryItemKind::MobileLibraryAsset) {
            QCoro::Task<std::optional<PhotoLibraryAsset>> finding = access->findLibraryAsset(item);
            if (const std::optional<PhotoLibraryAsset> asset = co_await std::move(finding))
                size = QSize(asset->width, asset->height);
        }
        const bool needSize = !size.isValid();
        QCoro::Task<std::optional<FileFacts>> reading = access->withFileAccess<FileFacts>(
            item, [needSize](QString path) { return readFileFacts(std::move(path), needSize); });
        if (const std::optional<FileFacts> facts = co_await std::move(reading)) {
            if (facts->length >= 0)
                bytes = facts->length;
            if (needSize)
                size = facts->size;
        }
        co_return composeDetails(size, bytes);
    } catch (...) {
        co_return QString();
    }
}
