#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

// The shader cache of Mesa, the graphics driver of most Linux desktops and of every software-drawn one.
// Mesa maps a file of its cache folder into memory from the render thread; on a file system without
// room, the first write through that mapping ends the program with SIGBUS while it draws its first
// frames. Before the first window, a cache folder on a file system with too little room turns the
// driver's cache off for this run: shaders are then compiled anew at each start, as on a first start.
class DriverShaderCache {
public:
    // Mesa's index alone takes 1.25 MiB, and the first start writes a few MiB of shaders after it.
    static constexpr qint64 minimumFreeBytes = 8 * 1024 * 1024;

    struct Dependencies {
        // An environment variable's value; none when it is not set.
        std::function<std::optional<QByteArray>(const char* name)> variable;
        // The home folder of the account the program runs as, from the system's account database.
        std::function<QString()> accountHome;
        // The bytes free for this account on the file system that holds `folder` (or would, once made);
        // none when it cannot be read.
        std::function<std::optional<qint64>(const QString& folder)> freeBytes;
    };

    explicit DriverShaderCache(Dependencies dependencies);

    // The folder the driver writes its cache to, found as Mesa finds it: $MESA_SHADER_CACHE_DIR (or the
    // older $MESA_GLSL_CACHE_DIR), $XDG_CACHE_HOME or the account's ~/.cache, with mesa_shader_cache
    // under it. None when the user has turned the cache on or off (MESA_SHADER_CACHE_DISABLE or
    // MESA_GLSL_CACHE_DISABLE set): their choice stands. None too for an empty folder variable, with
    // which Mesa keeps no cache.
    std::optional<QString> folder() const;
    // The folder when its file system has less than minimumFreeBytes free; none when it has room, when
    // the room cannot be read, or when there is no folder to judge.
    std::optional<QString> folderWithoutRoom() const;

    // For the program, before its QApplication: with the system's environment, account and file
    // systems, sets MESA_SHADER_CACHE_DISABLE=true for this process when the folder lacks room, and
    // returns that folder then, for the warning once logging runs.
    static std::optional<QString> turnOffWithoutRoom();
    // The bytes free for this account on the file system of `path`, or of its nearest folder that
    // exists; none when nothing on the path can be read.
    static std::optional<qint64> freeBytesAt(const QString& path);

private:
    Dependencies dependencies_;
};
