/*
 * Decides whether Mesa's shader cache would land on a nearly full file system and, if so, switches
 * it off through the environment. folder() works out the path, folderWithoutRoom() weighs its free
 * bytes against the limit, and turnOffWithoutRoom() runs both with the real system lookups. The
 * first two reach the system only through the functions in Dependencies.
 */
#include "host/DriverShaderCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

const QString cacheFolderName = QStringLiteral("mesa_shader_cache");

std::optional<QByteArray> systemVariable(const char* name) {
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qgetenv(name);
}

// As Mesa reads it: the account database, not $HOME.
QString systemAccountHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no size; 16 KiB is then the starting size.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16'384);
    passwd entry{};
    passwd* found = nullptr;
    // ERANGE means the entry's strings did not fit, so the buffer doubles and the call repeats:
    // 1024 bytes, 2048, 4096. The name in pw_dir points into this buffer, hence the copy into a
    // QString on return.
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_dir)
        return {};
    return QString::fromLocal8Bit(found->pw_dir);
}

} // namespace

DriverShaderCache::DriverShaderCache(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

std::optional<QString> DriverShaderCache::folder() const {
    if (dependencies_.variable("MESA_SHADER_CACHE_DISABLE") ||
        dependencies_.variable("MESA_GLSL_CACHE_DISABLE"))
        return std::nullopt;
    for (const char* name : {"MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR", "XDG_CACHE_HOME"}) {
        // The first variable that is set decides, even an empty one: the later names are then not
        // consulted.
        if (const std::optional<QByteArray> value = dependencies_.variable(name)) {
            if (value->isEmpty())
                return std::nullopt;
            return QDir(QString::fromLocal8Bit(*value)).filePath(cacheFolderName);
        }
    }
    const QString home = dependencies_.accountHome();
    if (home.isEmpty())
        return std::nullopt;
    return QDir(home).filePath(QStringLiteral(".cache/") + cacheFolderName);
}

std::optional<QString> DriverShaderCache::folderWithoutRoom() const {
    const std::optional<QString> cache = folder();
    if (!cache)
        return std::nullopt;
    const std::optional<qint64> free = dependencies_.freeBytes(*cache);
    // Exactly 8,388,608 free bytes still count as room.
    if (!free || *free >= minimumFreeBytes)
        return std::nullopt;
    return cache;
}

std::optional<QString> DriverShaderCache::turnOffWithoutRoom() {
    const DriverShaderCache cache(Dependencies{systemVariable, systemAccountHome, freeBytesAt});
    const std::optional<QString> crowded = cache.folderWithoutRoom();
    if (crowded)
        qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    return crowded;
}

std::optional<qint64> DriverShaderCache::freeBytesAt(const QString& path) {
    // The folders that do not exist yet are made on the file system of the nearest one that does.
    QString existing = QFileInfo(path).absoluteFilePath();
    while (true) {
        struct statvfs system {};
        // f_bavail counts blocks of f_frsize bytes: 1000 blocks of 4096 make 4,096,000 bytes,
        // which is under the limit.
        if (::statvfs(QFile::encodeName(existing).constData(), &system) == 0)
            return static_cast<qint64>(system.f_bavail) * static_cast<qint64>(system.f_frsize);
        const QString parent = QFileInfo(existing).path();
        // The root is its own parent, so the climb ends there.
        if (parent == existing)
            return std::nullopt;
        existing = parent;
    }
}
