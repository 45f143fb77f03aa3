/*
 * Has the host show a file picker, turns the picked entries into gallery items and merges them
 * into the library. addPhotos runs the whole path, waiting for the library to load first, and
 * reports a failure in the log and in a snack bar. pickGalleryFiles does only the picking and
 * leaves failures to its caller.
 */
#include "gallery/library/PhotoImport.h"

#include "core/async/EventBoundary.h"
#include "core/json/SaturatingNumber.h"
#include "core/logging/Logger.h"

#include <QVariantMap>
#include <limits>
#include <stdexcept>

namespace {

// A missing key yields an invalid variant, whose type is not a string either, so a missing entry
// and one of another type both give none.
std::optional<QString> textEntry(const QVariantMap& entry, const char* key) {
    const QVariant value = entry.value(QLatin1String(key));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<std::int64_t> numberEntry(const QVariantMap& entry, const char* key) {
    const QVariant value = entry.value(QLatin1String(key));
    switch (value.typeId()) {
    // An invalid variant means that the key is missing, which is allowed. A value of a type not
    // listed here, even a text of digits, throws and so ends the whole pick, not just this entry.
    case QMetaType::UnknownType:
        return std::nullopt;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Capped before the cast, because an unsigned value above the signed maximum would turn
        // negative.
        return static_cast<std::int64_t>(
            std::min<qulonglong>(value.toULongLong(), std::numeric_limits<std::int64_t>::max()));
    case QMetaType::Double:
    case QMetaType::Float:
        return saturatingToInt64(value.toDouble());
    default:
        throw std::runtime_error(std::string("The picked file's \"") + key + "\" is not a number");
    }
}

MicrosTimestamp fromMilliseconds(std::int64_t milliseconds) {
    // Clamping to this limit keeps the multiplication by 1000 within 64 bits; 1500 milliseconds
    // become 1500000 microseconds.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1000;
    return MicrosTimestamp(std::clamp(milliseconds, -limit, limit) * 1000, false);
}

} // namespace

const QStringList PhotoImport::allowedExtensions{QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                                 QStringLiteral("png"), QStringLiteral("webp"),
                                                 QStringLiteral("bmp"), QStringLiteral("gif")};

PhotoImport::PhotoImport(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

QList<GalleryItem> PhotoImport::itemsFromPick(const QVariantList& picked) {
    QList<GalleryItem> items;
    for (const QVariant& element : picked) {
        const QVariantMap entry = element.toMap();
        const std::optional<QString> path = textEntry(entry, "path");
        const std::optional<QString> name = textEntry(entry, "name");
        const std::optional<QString> bookmark = textEntry(entry, "bookmarkData");
        // An entry without one of these texts is passed over silently, while an empty text counts
        // as present. Size and time may be missing and then stay unset in the item.
        if (!path || !name || !bookmark)
            continue;
        const std::optional<std::int64_t> size = numberEntry(entry, "size");
        const std::optional<std::int64_t> modified = numberEntry(entry, "modifiedAtMilliseconds");
        GalleryItem item;
        item.kind = GalleryItemKind::DesktopFile;
        item.displayName = *name;
        item.path = path;
        item.bookmarkData = bookmark;
        item.size = size;
        if (modified)
            item.modifiedAt = fromMilliseconds(*modified);
        items.append(std::move(item));
    }
    return items;
}

QCoro::Task<QList<GalleryItem>> PhotoImport::pickGalleryFiles() {
    return pickWith(dependencies_.host);
}

// The host is taken by value, so the coroutine holds its own share of it and does not touch this
// object while the picker is open.
QCoro::Task<QList<GalleryItem>> PhotoImport::pickWith(std::shared_ptr<HostChannelClient> host) {
    QCoro::Task<QVariantList> picking = host->pickGalleryPhotos(allowedExtensions);
    const QVariantList picked = co_await std::move(picking);
    co_return itemsFromPick(picked);
}

QCoro::Task<> PhotoImport::addPhotos() {
    return addPhotosWith(dependencies_);
}

// Works on its own copy of the dependencies: the page that started it may go while the picker is open.
QCoro::Task<> PhotoImport::addPhotosWith(Dependencies dependencies) {
    QString failure;
    try {
        // The picker opens only after this wait, and a failure while waiting is reported like one
        // from the picker.
        QCoro::Task<> loading = dependencies.library->whenLoaded();
        co_await std::move(loading);
        QCoro::Task<QList<GalleryItem>> picking = pickWith(dependencies.host);
        const QList<GalleryItem> items = co_await std::move(picking);
        // Reached only when the whole pick has been converted, so an entry that throws leaves the
        // library without any of the picked items.
        dependencies.library->mergeImported(items);
        co_return;
    } catch (...) {
        // The description must be taken inside the handler, where the exception is still current;
        // the reporting below needs only the text.
        failure = describeCurrentException();
    }
    Logger(QStringLiteral("ShowTab")).warning(QStringLiteral("Photo import failed"), failure);
    dependencies.navigator->showErrorSnackBar(failure);
}
