/*
 * Turns a list of extensions into dialog filters, and the files chosen there into the entries sent
 * back. pick() starts the dialog and returns; its callback later builds the entries and answers
 * with them or with an error. Each entry joins what stat reports with a bookmark made for the same
 * absolute path.
 */
#include "host/GalleryPhotoPicker.h"

#include "host/BookmarkStore.h"
#include "host/FileIdentity.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QVariantMap>
#include <cerrno>
#include <stdexcept>
#include <sys/stat.h>

namespace {

QVariantMap entryFor(const QString& path) {
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    struct stat status {};
    if (::stat(QFile::encodeName(absolute).constData(), &status) != 0)
        throw std::runtime_error(describeErrno(errno).toStdString());
    // Seconds and nanoseconds join into whole milliseconds, the rest cut off: 12 s and 345,678,901
    // ns give 12,345.
    const qint64 modifiedAt = static_cast<qint64>(status.st_mtim.tv_sec) * 1000 +
                              static_cast<qint64>(status.st_mtim.tv_nsec) / 1'000'000;
    QVariantMap entry;
    entry.insert(QStringLiteral("path"), absolute);
    entry.insert(QStringLiteral("name"), info.fileName());
    entry.insert(QStringLiteral("bookmarkData"), BookmarkStore::createBookmark(absolute));
    entry.insert(QStringLiteral("size"), static_cast<qint64>(status.st_size));
    entry.insert(QStringLiteral("modifiedAtMilliseconds"), modifiedAt);
    return entry;
}

} // namespace

GalleryPhotoPicker::GalleryPhotoPicker(std::unique_ptr<FileSelectionDialog> dialog)
    : dialog_(std::move(dialog)) {}

void GalleryPhotoPicker::pick(const QStringList& allowedExtensions, Reply reply) {
    // The callback owns the reply, because the dialog may call it after pick() has returned.
    dialog_->selectFiles(nameFiltersFor(allowedExtensions), [reply = std::move(reply)](QStringList paths) {
        try {
            reply(ChannelReply::success(entriesFor(paths)));
        } catch (const std::exception& error) {
            // A file without its size or time would be unusable later: the pick fails as a whole.
            reply(ChannelReply::error(QStringLiteral("gallery-picker-failed"),
                                      QString::fromUtf8(error.what())));
        }
    });
}

QStringList GalleryPhotoPicker::nameFiltersFor(const QStringList& allowedExtensions) {
    const QMimeDatabase database;
    QStringList patterns;
    for (const QString& extension : allowedExtensions) {
        // Only the made-up name is matched and no file is opened: "x.jpg" gives the JPEG type,
        // whose patterns also cover "*.jpeg".
        const QMimeType type =
            database.mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
        // An unknown extension comes back as the default type rather than an invalid one, so both
        // are tested.
        if (!type.isValid() || type.isDefault())
            continue;
        for (const QString& pattern : type.globPatterns()) {
            for (const QString& variant : {pattern.toLower(), pattern.toUpper()}) {
                // Extensions of one type, such as jpg and jpeg, bring the same patterns; each is
                // kept once, in order of first appearance.
                if (!patterns.contains(variant))
                    patterns.append(variant);
            }
        }
    }
    return patterns;
}

QVariantList GalleryPhotoPicker::entriesFor(const QStringList& paths) {
    QVariantList entries;
    entries.reserve(paths.size());
    for (const QString& path : paths)
        entries.append(entryFor(path));
    return entries;
}
