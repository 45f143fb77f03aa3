#include "host/BookmarkStore.h"

#include "host/BookmarkRecord.h"
#include "host/FileIdentity.h"
#include "host/HostMethodError.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace {

const QString resolveFailed = QStringLiteral("bookmark-resolve-failed");

struct Location {
    QString path;
    bool stale = false;
};

// The same file under another name in the folder it was in: the inode in the folder listing is
// checked first, so that only a likely match costs a look-up.
std::optional<QString> findRenamed(const BookmarkRecord& record) {
    const QString folder = QFileInfo(record.path).absolutePath();
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(QFile::encodeName(folder).constData()),
                                                      &::closedir);
    if (!listing)
        return std::nullopt;
    while (const dirent* entry = ::readdir(listing.get())) {
        if (static_cast<quint64>(entry->d_ino) != record.inode)
            continue;
        const QString candidate = folder + QLatin1Char('/') + QFile::decodeName(entry->d_name);
        const auto identity = readFileIdentity(candidate);
        if (const FileIdentity* found = std::get_if<FileIdentity>(&identity);
            found && *found == FileIdentity{record.device, record.inode})
            return candidate;
    }
    return std::nullopt;
}

Location locate(const BookmarkRecord& record) {
    const auto identity = readFileIdentity(record.path);
    if (const FileIdentity* found = std::get_if<FileIdentity>(&identity)) {
        // Another file at the same path (an editor that saves by replacing) is still the user's photo;
        // the stale flag makes App keep a bookmark of the new one.
        const bool same = *found == FileIdentity{record.device, record.inode};
        return Location{record.path, !same};
    }
    const int error = std::get<int>(identity);
    if (error == ENOENT) {
        if (std::optional<QString> renamed = findRenamed(record))
            return Location{*renamed, true};
    }
    throw HostMethodError(resolveFailed, describeErrno(error));
}

} // namespace

BookmarkStore::BookmarkStore(BookmarkMaker makeFreshBookmark)
    : makeFreshBookmark_(std::move(makeFreshBookmark)) {}

QString BookmarkStore::bookmarkRequiredMessage() {
    return QStringLiteral("Bookmark data is required.");
}

QString BookmarkStore::createBookmark(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const auto identity = readFileIdentity(absolute);
    if (const int* error = std::get_if<int>(&identity))
        throw std::runtime_error(describeErrno(*error).toStdString());
    const FileIdentity& found = std::get<FileIdentity>(identity);
    return encodeBookmarkData(BookmarkRecord{absolute, found.device, found.inode});
}

ResolvedBookmark BookmarkStore::resolve(const QString& bookmarkData) {
    const std::optional<QByteArray> bytes = decodeStrictBase64(bookmarkData);
    if (!bytes)
        throw HostMethodError(QStringLiteral("invalid-arguments"), bookmarkRequiredMessage());
    std::optional<BookmarkRecord> record;
    try {
        record = bookmarkRecordFromJson(parseJson(*bytes));
    } catch (const JsonFormatError&) {
    }
    if (!record)
        throw HostMethodError(resolveFailed,
                              QStringLiteral("The bookmark data is not in the correct format."));

    const Location location = locate(*record);
    ResolvedBookmark resolved;
    resolved.path = location.path;
    resolved.stale = location.stale;
    resolved.accessStarted = ::access(QFile::encodeName(location.path).constData(), R_OK) == 0;
    if (resolved.accessStarted)
        accesses_.started(location.path);
    if (!location.stale) {
        resolved.bookmarkData = QString::fromLatin1(bytes->toBase64());
        return resolved;
    }
    try {
        resolved.bookmarkData = makeFreshBookmark_(location.path);
    } catch (const std::exception& error) {
        // App gets no path with this error and so never stops this access: stop it here, or it would
        // stay counted for the life of the process, once more with every retry.
        if (resolved.accessStarted)
            accesses_.stop(location.path);
        throw HostMethodError(resolveFailed, QString::fromUtf8(error.what()));
    }
    return resolved;
}

void BookmarkStore::stop(const QString& path) {
    accesses_.stop(path);
}
