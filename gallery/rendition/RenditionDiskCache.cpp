/*
 * Keeps rendition bytes as files named by a hash of what they show, with the reading, writing and
 * pruning of files on worker threads. A read gives the whole file or none and renews its time when
 * that has grown old. A write goes to a temporary file that is renamed into place, and once enough
 * new bytes have gathered it schedules a prune. The prune deletes the files with the oldest
 * modification times, so that time serves as the record of last use. The directory is made at
 * first use, which also schedules a first prune.
 */
#include "gallery/rendition/RenditionDiskCache.h"

#include "core/async/Clock.h"
#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <qcoro/qcorofuture.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

const Logger diskCacheLog(QStringLiteral("RenditionDiskCache"));

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(path.toStdString());
}

// A use of the file: pruning removes the least recently modified ones first.
void touch(const QString& path) {
    // An error is ignored, as it costs only accuracy: the prune then takes the file for older than
    // its last use.
    std::error_code ignored;
    std::filesystem::last_write_time(fsPath(path), std::filesystem::file_time_type::clock::now(), ignored);
}

// The file's own time says when it was last used; a use within this long needs no new time, as the
// prune's order needs no finer one, and a hit then writes nothing to the disk.
constexpr auto touchInterval = std::chrono::minutes(1);

// The change time is compared too, because a writer can set the modification time back but not
// this one.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// pread may give fewer bytes than asked, so the loop goes on from what it has, and an interrupted
// call is repeated. A file that ends before `size` bytes fails, as it was cut after its size was
// taken.
bool readWhole(int descriptor, char* data, qsizetype size) {
    qsizetype done = 0;
    while (done < size) {
        const ssize_t read = ::pread(descriptor, data + done, static_cast<size_t>(size - done), done);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        done += read;
    }
    return true;
}

// The file's bytes in a kept buffer, read in one go. A file replaced by a rename while it is read is
// read whole as it was (the open file stays the old one); one changed in place meanwhile changes its
// times or size and is not served, so a hit is always one whole version of the file.
std::optional<QByteArray> readKept(const QString& path, RenditionReadBuffers& buffers) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    // Closes the descriptor on every return below.
    const auto closing = qScopeGuard([descriptor] { ::close(descriptor); });
    struct stat before {};
    // Checked before a buffer of that size is taken. Directories, devices and empty files read as
    // misses.
    if (::fstat(descriptor, &before) != 0 || !S_ISREG(before.st_mode) || before.st_size <= 0 ||
        before.st_size > std::numeric_limits<qsizetype>::max() / 2)
        return std::nullopt;
    RenditionReadBuffers::Taken buffer = buffers.take(static_cast<qsizetype>(before.st_size));
    struct stat after {};
    if (!readWhole(descriptor, buffer.data, buffer.bytes.size()) || ::fstat(descriptor, &after) != 0 ||
        !sameFile(before, after))
        return std::nullopt;
    const auto modified =
        std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(before.st_mtim.tv_sec) + std::chrono::nanoseconds(before.st_mtim.tv_nsec)));
    const auto now = std::chrono::system_clock::now();
    // A time in the future is reset to now, or the file would look newest to the prune until the
    // clock caught up. A file touched 30 s ago is left alone, one touched 90 s ago is renewed.
    if (modified > now || now - modified >= touchInterval)
        ::futimens(descriptor, nullptr);
    return std::move(buffer.bytes);
}

// How a write went: a new file, the file already there, or a failure with what the system said.
struct KeptWrite {
    bool written = false;
    std::optional<QString> failure;
};

KeptWrite writeKept(const QString& finalPath, const QString& temporaryPath, const QByteArray& bytes) {
    std::error_code error;
    if (std::filesystem::exists(fsPath(finalPath), error)) {
        // The name fixes item, variant, edge and quality, so the file there is taken for this
        // rendition and only marked as used. The empty result tells the caller that nothing was
        // added and nothing failed.
        touch(finalPath);
        return {};
    }
    QFile file(temporaryPath);
    std::optional<QString> failure;
    // NewOnly: a temporary name taken already belongs to another writer.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() ||
        !file.flush())
        failure = file.errorString();
    else if (::fsync(file.handle()) != 0)
        failure = QString::fromLocal8Bit(std::strerror(errno));
    file.close();
    if (!failure) {
        // A rename within one file system replaces the name in one step, so a reader finds a whole
        // file or none. It must follow the fsync, so that after a crash the final name does not
        // stand for bytes that never reached the disk.
        std::filesystem::rename(fsPath(temporaryPath), fsPath(finalPath), error);
        if (error)
            failure = QString::fromStdString(error.message());
    }
    if (!failure)
        return {true, std::nullopt};
    QFile::remove(temporaryPath);
    return {false, failure};
}

struct KeptFile {
    std::filesystem::path path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
};

// Deletes from the least recently modified file on until the total fits. With a limit of 100 and
// files of 50, 40 and 30, oldest first, the total of 120 falls to 70 after the first, and the
// other two stay.
void pruneFolder(const QString& directory, qint64 limit) {
    std::vector<KeptFile> files;
    qint64 total = 0;
    // With an error code, a folder that cannot be opened gives an empty walk instead of an
    // exception.
    std::error_code error;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(fsPath(directory), error)) {
        std::error_code entryError;
        // Other extensions, such as the .tmp of a write under way, are neither counted nor
        // deleted.
        if (!entry.is_regular_file(entryError) || entry.path().extension() != ".jpg")
            continue;
        KeptFile file{entry.path(), entry.file_size(entryError), {}};
        if (entryError)
            continue;
        file.modified = entry.last_write_time(entryError);
        if (entryError)
            continue;
        total += static_cast<qint64>(file.size);
        files.push_back(std::move(file));
    }
    if (total <= limit)
        return;
    // Sorts by the times noted during the walk, so a file touched meanwhile cannot upset the order
    // halfway through the sort.
    std::sort(files.begin(), files.end(),
              [](const KeptFile& a, const KeptFile& b) { return a.modified < b.modified; });
    for (const KeptFile& file : files) {
        if (total <= limit)
            break;
        std::error_code removeError;
        // Only a deletion that took place lowers the total, so when a file cannot be removed the
        // next oldest goes in its stead.
        if (std::filesystem::remove(file.path, removeError))
            total -= static_cast<qint64>(file.size);
    }
}

} // namespace

RenditionDiskCache::RenditionDiskCache(Dependencies dependencies, std::optional<QString> cacheLocation)
    : dependencies_(dependencies)
    , cacheLocation_(std::move(cacheLocation)) {}

RenditionDiskCache::~RenditionDiskCache() = default;

std::optional<QString> RenditionDiskCache::applicationCacheLocation() {
    const QString location = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (location.isEmpty())
        return std::nullopt;
    return location;
}

// The hash gives 64 hex digits whatever the key's length or characters, so the key need not be a
// valid file name. Whatever changes the picture belongs in the identity, or two renditions would
// share one file.
QString RenditionDiskCache::fileName(const QString& itemKey, GalleryAssetVariant variant, int edge,
                                     int quality) {
    const QString identity = itemKey + QLatin1Char(':') + galleryAssetVariantName(variant) +
                             QLatin1Char(':') + QString::number(edge) + QLatin1Char(':') +
                             QString::number(quality);
    return QString::fromLatin1(
               QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256).toHex()) +
           QStringLiteral(".jpg");
}

// directory_ has two levels: unset means not tried yet, set but holding none means that it failed.
// A failure is therefore logged once and not tried again, and reads and writes then come back
// empty-handed at once.
std::optional<QString> RenditionDiskCache::renditionCacheDirectory() {
    if (directory_)
        return *directory_;
    if (!cacheLocation_) {
        diskCacheLog.warning(QStringLiteral("Unable to get application cache directory"));
        // emplace sets the outer level with none inside; assigning nullopt would clear the outer
        // one and the next call would try again.
        directory_.emplace(std::nullopt);
        return std::nullopt;
    }
    const QString directory = QDir(*cacheLocation_).filePath(directoryName);
    if (!QDir().mkpath(directory)) {
        diskCacheLog.warning(QStringLiteral("Unable to make the rendition cache directory"));
        directory_.emplace(std::nullopt);
        return std::nullopt;
    }
    directory_.emplace(directory);
    // Follows the setting of directory_, which prune() asks for again. The byte counter knows only
    // writes made through this object, so what already lay in the folder is measured here.
    schedulePrune(std::chrono::milliseconds(0));
    return directory;
}

QCoro::Task<std::optional<QByteArray>> RenditionDiskCache::read(QString itemKey, GalleryAssetVariant variant,
                                                                int edge, int quality) {
    const std::optional<QString> directory = renditionCacheDirectory();
    if (!directory)
        co_return std::nullopt;
    const QString path = QDir(*directory).filePath(fileName(itemKey, variant, edge, quality));
    // The worker captures the path and the buffers but not this object, so a read can finish after
    // the cache is gone.
    QFuture<std::optional<QByteArray>> reading =
        QtConcurrent::run([path, buffers = readBuffers_] { return readKept(path, *buffers); });
    std::optional<QByteArray> bytes = co_await reading;
    co_return bytes;
}

QCoro::Task<bool> RenditionDiskCache::write(QByteArray bytes, QString itemKey, GalleryAssetVariant variant,
                                            int edge, int quality) {
    const std::optional<QString> directory = renditionCacheDirectory();
    // Empty bytes are refused, since readKept takes an empty file for a miss.
    if (!directory || bytes.isEmpty())
        co_return false;
    const QString finalPath = QDir(*directory).filePath(fileName(itemKey, variant, edge, quality));
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(
                              dependencies_.clock->wallNow().time_since_epoch())
                              .count();
    // The temporary file lies beside the final one, as a rename cannot cross file systems. Process
    // id and time keep the names of different writers apart.
    const QString temporaryPath = finalPath + QLatin1Char('.') +
                                  QString::number(QCoreApplication::applicationPid()) + QLatin1Char('_') +
                                  QString::number(micros) + QStringLiteral(".tmp");
    // Taken now, because the bytes are moved into the worker below.
    const qint64 size = bytes.size();
    const Lifetime::Guard guard = lifetime_.guard();
    QFuture<KeptWrite> writing = QtConcurrent::run([finalPath, temporaryPath, bytes = std::move(bytes)] {
        return writeKept(finalPath, temporaryPath, bytes);
    });
    const KeptWrite kept = co_await writing;
    // The cache may have gone during the wait; from here on only locals may be used unless the
    // guard is alive.
    if (!guard.alive())
        co_return kept.written;
    if (kept.failure && !writeFailureLogged_) {
        // Once: a full disk fails every write after it, and the renditions are served from memory all
        // the same.
        writeFailureLogged_ = true;
        diskCacheLog.warning(
            QStringLiteral("Could not keep a rendition in %1; renditions stay in memory only")
                .arg(*directory),
            *kept.failure);
    }
    // A file that was already there adds nothing to the folder and is not counted.
    if (!kept.written)
        co_return false;
    *bytesSincePrune_ += size;
    // The counter is cleared by the prune itself, so writes until then come here again, and
    // schedulePrune ignores them while its timer is active.
    if (*bytesSincePrune_ >= pruneAfterBytes)
        schedulePrune();
    co_return true;
}

// A prune already waiting keeps its time: further calls do not postpone it, so steady writing
// cannot put it off for ever.
void RenditionDiskCache::schedulePrune(std::chrono::milliseconds delay) {
    if (isPruneScheduled())
        return;
    if (!pruneTimer_) {
        pruneTimer_ = dependencies_.clock->createTimer();
        // The timer is its own context object, so the connection and the captured this end with
        // it.
        QObject::connect(pruneTimer_.get(), &ClockTimer::timeout, pruneTimer_.get(), [this] {
            runGuarded(prune(), diskCacheLog, QStringLiteral("Pruning the rendition cache failed"));
        });
    }
    pruneTimer_->start(delay);
}

bool RenditionDiskCache::isPruneScheduled() const {
    return pruneTimer_ && pruneTimer_->isActive();
}

QCoro::Task<> RenditionDiskCache::prune() {
    const std::optional<QString> directory = renditionCacheDirectory();
    if (!directory)
        co_return;
    // Held here: the chain must outlive the prune it runs, also when this cache goes first.
    const std::shared_ptr<SerialChain> chain = pruneChain_;
    const std::shared_ptr<qint64> bytesSincePrune = bytesSincePrune_;
    // The work holds no this, only the folder and the shared counter. The counter is cleared
    // before the folder is read, so bytes written during the prune count towards the next one.
    QCoro::Task<> pruning = chain->run([directory = *directory, bytesSincePrune]() -> QCoro::Task<> {
        *bytesSincePrune = 0;
        QFuture<void> work = QtConcurrent::run([directory] { pruneFolder(directory, sizeLimit); });
        co_await work;
    });
    try {
        co_await std::move(pruning);
    } catch (...) {
        // A failed prune is simply tried again after the next writes.
    }
}
