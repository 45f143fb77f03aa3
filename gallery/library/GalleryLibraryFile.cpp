/*
 * Loads and saves the gallery library as one file that is replaced whole, never edited in place.
 * load comes first, because what it finds steers later saves: it can turn writing off, or note in
 * unreadableReason_ that the existing file must be set aside before it is replaced. write encodes
 * on a pool thread and throws on failure, while writeFinal does everything before it returns, bars
 * later writes and only logs a failure. Both end in writeText, which handles the folder, the
 * unreadable file, the replacement and the backup in that order.
 */
#include "gallery/library/GalleryLibraryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <qcoro/qcorofuture.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// Takes the error number as an argument, because building the message could itself change errno.
[[noreturn]] void failWith(const char* operation, const QString& path, int error) {
    throw std::runtime_error(std::string(operation) + " " + QFile::encodeName(path).toStdString() + ": " +
                             std::strerror(error));
}

// Any failure of the call reads as absent, also a folder that may not be searched.
bool exists(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), F_OK) == 0;
}

void renameFile(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        failWith("Could not rename", from, errno);
}

// One call may take only part of the text: if 4096 of 10000 bytes are accepted, the next call
// continues at byte 4096. A call interrupted by a signal wrote nothing and is repeated.
void writeAll(int descriptor, const QByteArray& text, const QString& path) {
    qsizetype written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(descriptor, text.constData() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            failWith("Could not write", path, errno);
        written += count;
    }
}

// A rename is recorded in the folder, so the folder has to be flushed too before the new name is
// sure to survive a power loss.
void flushFolder(const QString& folder) {
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        failWith("Could not open", folder, errno);
    const int result = ::fsync(descriptor);
    // Saved before the close, which may overwrite errno.
    const int error = errno;
    ::close(descriptor);
    if (result != 0)
        failWith("Could not flush", folder, error);
}

// Carries the outcome from the pool thread, with exceptions turned into text. When `error` is set,
// `snapshot` is not to be used.
struct Decoded {
    std::optional<GalleryLibrarySnapshot> snapshot;
    std::optional<QString> error;
};

struct Encoded {
    QByteArray text;
    std::optional<QString> error;
};

} // namespace

// An absent or empty folder leaves path_ unset; load then turns writing off.
GalleryLibraryFile::GalleryLibraryFile(std::optional<QString> folder) {
    if (folder && !folder->isEmpty())
        path_ = QDir(*folder).filePath(fileName);
}

// Needs path_ to be set. The suffix goes after the full file name, so the sibling lies in the same
// folder and can be exchanged with it by a plain rename.
QString GalleryLibraryFile::sibling(const char* suffix) const {
    return *path_ + QLatin1String(suffix);
}

QCoro::Task<std::optional<GalleryLibrarySnapshot>> GalleryLibraryFile::load() {
    if (!path_) {
        writesEnabled_ = false;
        logger_.warning(
            QStringLiteral("Could not load the gallery library; changes are not saved in this run"),
            QStringLiteral("the application data folder is unknown"));
        co_return std::nullopt;
    }
    const QString backup = sibling(".bak");
    // The backup counts only while the library itself is missing. If both exist, the library is
    // read and the next successful save deletes the backup.
    if (!exists(*path_) && exists(backup)) {
        try {
            renameFile(backup, *path_);
        } catch (const std::exception& error) {
            // A save would delete the backup once the new file is in place, and here the backup is
            // the only copy of the user's library.
            writesEnabled_ = false;
            logger_.warning(
                QStringLiteral("Could not restore the gallery library from its backup; changes are "
                               "not saved in this run"),
                QString::fromLocal8Bit(error.what()));
            co_return std::nullopt;
        }
    }
    // No file yet is not an error: writing stays enabled and the first save creates it.
    if (!exists(*path_))
        co_return std::nullopt;
    QFile file(*path_);
    if (!file.open(QIODevice::ReadOnly)) {
        // Writing stays on, but the noted reason makes the first save move this file aside instead
        // of replacing it.
        unreadableReason_ = file.errorString();
        warnUnreadable();
        co_return std::nullopt;
    }
    const QByteArray text = file.readAll();
    file.close();
    QFuture<Decoded> decoding = QtConcurrent::run([text] {
        Decoded decoded;
        try {
            decoded.snapshot = GalleryLibrarySnapshot::decode(text);
            // A file of another version decodes to nothing without throwing. It is treated as
            // unreadable, so it is kept as well.
            if (!decoded.snapshot)
                decoded.error = QStringLiteral("the file is of another version");
        } catch (const std::exception& error) {
            decoded.error = QString::fromUtf8(error.what());
        }
        return decoded;
    });
    const Decoded decoded = co_await decoding;
    if (decoded.error) {
        unreadableReason_ = decoded.error;
        warnUnreadable();
        co_return std::nullopt;
    }
    co_return decoded.snapshot;
}

// Said when it is found: the user may never change the library in this run, and so never see the save
// that keeps the file aside.
void GalleryLibraryFile::warnUnreadable() const {
    logger_.warning(QStringLiteral("Could not read the gallery library ") + *path_ +
                        QStringLiteral("; this run starts with an empty one"),
                    unreadableReason_);
}

QCoro::Task<> GalleryLibraryFile::write(GalleryLibrarySnapshot snapshot) {
    if (!writesEnabled())
        co_return;
    QFuture<Encoded> encoding = QtConcurrent::run([snapshot = std::move(snapshot)] {
        Encoded encoded;
        try {
            encoded.text = snapshot.encode();
        } catch (const std::exception& error) {
            encoded.error = QString::fromUtf8(error.what());
        }
        return encoded;
    });
    const Encoded encoded = co_await encoding;
    if (encoded.error)
        throw std::runtime_error(encoded.error->toStdString());
    // The program's last write may have been made while this one was encoded; it holds the newer library.
    if (!writesEnabled())
        co_return;
    // Nothing suspends between the check above and this call, so the final write cannot slip in
    // between on the same thread.
    writeText(encoded.text);
}

void GalleryLibraryFile::writeFinal(const GalleryLibrarySnapshot& snapshot) {
    if (!writesEnabled())
        return;
    // Set before encoding and writing, so it holds even if either of them fails.
    closed_ = true;
    try {
        writeText(snapshot.encode());
    } catch (const std::exception& error) {
        logger_.warning(QStringLiteral("Could not save the gallery library"),
                        QString::fromLocal8Bit(error.what()));
    }
}

void GalleryLibraryFile::writeText(const QByteArray& text) {
    const QString folder = QFileInfo(*path_).absolutePath();
    if (!QDir().mkpath(folder))
        failWith("Could not create", folder, errno);
    // Has to come before the replacement, whose rename would otherwise overwrite the unreadable
    // file.
    if (unreadableReason_)
        keepUnreadableFile();
    try {
        replaceDurably(*path_, text);
        const QString backup = sibling(".bak");
        // Deleted only after the new library is flushed and in place, so a complete copy exists at
        // every moment.
        if (exists(backup) && ::unlink(QFile::encodeName(backup).constData()) != 0)
            failWith("Could not delete", backup, errno);
    } catch (...) {
        restoreBackupIfMissing();
        throw;
    }
}

// The order matters: write, flush, close, rename, flush the folder. If the rename came before the
// first flush, a power loss could leave the final name on an incomplete file.
void GalleryLibraryFile::replaceDurably(const QString& path, const QByteArray& text) {
    const QString temporary = path + QStringLiteral(".tmp");
    // A temporary file left by an interrupted save is emptied and used again. A new one is
    // readable and writable by its owner only.
    const int descriptor =
        ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0)
        failWith("Could not create", temporary, errno);
    try {
        writeAll(descriptor, text, temporary);
        if (::fsync(descriptor) != 0)
            failWith("Could not flush", temporary, errno);
    } catch (...) {
        ::close(descriptor);
        throw;
    }
    // Outside the try block, so that a failing close does not lead to a second close of the same
    // descriptor.
    if (::close(descriptor) != 0)
        failWith("Could not write", temporary, errno);
    renameFile(temporary, path);
    flushFolder(QFileInfo(path).absolutePath());
}

// Renamed rather than copied: the rename is atomic, and the write that follows puts the new library in
// its place. A file that cannot be set aside is not replaced either.
void GalleryLibraryFile::keepUnreadableFile() {
    const QString kept = sibling(".unreadable");
    if (exists(*path_)) {
        // Replaces an unreadable file kept earlier. If this throws, the reason stays set and the
        // next save tries again.
        renameFile(*path_, kept);
        logger_.warning(QStringLiteral("Kept the gallery library that could not be read as ") + kept,
                        unreadableReason_);
    }
    // Without this the next save would move the good library just written aside as unreadable.
    unreadableReason_.reset();
}

// Runs while another error is being passed on, so a failed rename is ignored here and the first
// error reaches the caller.
void GalleryLibraryFile::restoreBackupIfMissing() const {
    const QString backup = sibling(".bak");
    if (!exists(*path_) && exists(backup))
        ::rename(QFile::encodeName(backup).constData(), QFile::encodeName(*path_).constData());
}
