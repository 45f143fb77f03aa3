/*
 * Checks how the folder of Mesa's shader cache is worked out from environment variables and the
 * home folder, and when that folder is reported as lacking room. System supplies variables, home
 * and free bytes through three functions, so most tests run without touching the real machine. A
 * test sets System's fields, builds a cache from it and asks for the folder, or for the folder
 * only if its file system is too full. The last test reads a real temporary folder.
 */
#include "host/DriverShaderCache.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <map>
#include <string>

namespace {

constexpr qint64 mebibyte = 1024 * 1024;

// An environment, an account and file systems of the test's making: each folder's free bytes are those
// of the longest entry of `free` it lies under.
struct System {
    std::map<std::string, QByteArray> variables;
    QString home = QStringLiteral("/home/ana");
    std::map<QString, qint64> free{{QStringLiteral("/"), 50'000 * mebibyte}};
    // The folders whose room was asked for, in order. It is mutable because the functions below
    // are made in a const method and still append to it.
    mutable QStringList asked;

    // The functions hold a pointer to this System and read its fields when called, so the System
    // must outlive the cache.
    DriverShaderCache cache() const {
        return DriverShaderCache(DriverShaderCache::Dependencies{
            [this](const char* name) -> std::optional<QByteArray> {
                // An unset variable and an empty one give different answers: without
                // XDG_CACHE_HOME the folder is under the home, with an empty one there is no
                // folder.
                const auto found = variables.find(name);
                if (found == variables.end())
                    return std::nullopt;
                return found->second;
            },
            [this] { return home; },
            [this](const QString& folder) -> std::optional<qint64> {
                asked.append(folder);
                std::optional<qint64> bytes;
                // Starts below zero so that the first match counts. For
                // /media/cache/mesa_shader_cache both "/" with 1 character and "/media/cache" with
                // 12 match, and the longer one gives the bytes.
                qsizetype longest = -1;
                // The slash added to a mount keeps /media/cache from claiming /media/cached. The
                // root has its slash already; a second one would match nothing.
                for (const auto& [mount, size] : free)
                    if ((folder == mount ||
                         folder.startsWith(mount == QLatin1String("/") ? mount : mount + '/')) &&
                        mount.size() > longest) {
                        longest = mount.size();
                        bytes = size;
                    }
                // A negative entry stands for a file system whose room cannot be read.
                if (bytes && *bytes < 0)
                    return std::nullopt;
                return bytes;
            }});
    }
};

TEST(DriverShaderCache, findsTheDriversFolderAsTheDriverDoes) {
    struct Case {
        std::map<std::string, QByteArray> variables;
        QString home;
        std::optional<QString> folder;
    };
    // The first four go from the weakest source to the strongest: home, XDG_CACHE_HOME,
    // MESA_GLSL_CACHE_DIR, MESA_SHADER_CACHE_DIR. A stronger one replaces the base folder, and
    // mesa_shader_cache is added to whichever wins.
    const std::vector<Case> cases{
        {{}, QStringLiteral("/home/ana"), QStringLiteral("/home/ana/.cache/mesa_shader_cache")},
        {{{"XDG_CACHE_HOME", "/data/cache"}},
         QStringLiteral("/home/ana"),
         QStringLiteral("/data/cache/mesa_shader_cache")},
        {{{"XDG_CACHE_HOME", "/data/cache"}, {"MESA_GLSL_CACHE_DIR", "/old"}},
         QStringLiteral("/home/ana"),
         QStringLiteral("/old/mesa_shader_cache")},
        {{{"XDG_CACHE_HOME", "/data/cache"},
          {"MESA_GLSL_CACHE_DIR", "/old"},
          {"MESA_SHADER_CACHE_DIR", "/new"}},
         QStringLiteral("/home/ana"),
         QStringLiteral("/new/mesa_shader_cache")},
        // The user's word on the cache stands, whichever it is.
        {{{"MESA_SHADER_CACHE_DISABLE", "false"}}, QStringLiteral("/home/ana"), std::nullopt},
        {{{"MESA_SHADER_CACHE_DISABLE", "true"}}, QStringLiteral("/home/ana"), std::nullopt},
        {{{"MESA_GLSL_CACHE_DISABLE", "1"}}, QStringLiteral("/home/ana"), std::nullopt},
        // Folders where the driver keeps no cache.
        {{{"XDG_CACHE_HOME", ""}}, QStringLiteral("/home/ana"), std::nullopt},
        {{}, QString(), std::nullopt},
    };
    for (const Case& example : cases) {
        System system;
        system.variables = example.variables;
        system.home = example.home;
        EXPECT_EQ(system.cache().folder(), example.folder)
            << example.folder.value_or(QStringLiteral("none")).toStdString();
    }
}

TEST(DriverShaderCache, turnsTheCacheOffOnlyWhereItsFileSystemHasTooLittleRoom) {
    System system;
    system.variables = {{"XDG_CACHE_HOME", "/media/cache"}};
    const QString folder = QStringLiteral("/media/cache/mesa_shader_cache");
    // The limit itself is enough room; one byte less is not.
    for (const auto& [free, turnedOff] :
         {std::pair{0LL, true}, std::pair{DriverShaderCache::minimumFreeBytes - 1, true},
          std::pair{DriverShaderCache::minimumFreeBytes, false}, std::pair{2'000 * mebibyte, false}}) {
        system.free[QStringLiteral("/media/cache")] = free;
        EXPECT_EQ(system.cache().folderWithoutRoom(), turnedOff ? std::optional(folder) : std::nullopt)
            << free;
    }
    // The room of the file system the folder is on, not of another.
    EXPECT_EQ(system.asked.back(), folder);
    system.free[QStringLiteral("/media/cache")] = 0;
    // The full /media/cache must not count against /media/other, which falls to the root entry
    // with its 50,000 mebibytes.
    system.variables = {{"XDG_CACHE_HOME", "/media/other"}};
    EXPECT_EQ(system.cache().folderWithoutRoom(), std::nullopt);
}

TEST(DriverShaderCache, leavesTheCacheAsItIsWhenTheRoomCannotBeReadOrTheUserChose) {
    System system;
    // Unknown room is not the same as no room: nothing is reported, while a reading of 0 below
    // does report the folder.
    system.free[QStringLiteral("/home/ana")] = -1;
    EXPECT_EQ(system.cache().folderWithoutRoom(), std::nullopt);

    system.free[QStringLiteral("/home/ana")] = 0;
    EXPECT_EQ(system.cache().folderWithoutRoom(), QStringLiteral("/home/ana/.cache/mesa_shader_cache"));
    system.variables = {{"MESA_SHADER_CACHE_DISABLE", "false"}};
    // Cleared so that the check below proves the user's variable settles the matter before any
    // room is read.
    system.asked.clear();
    EXPECT_EQ(system.cache().folderWithoutRoom(), std::nullopt);
    EXPECT_TRUE(system.asked.isEmpty());
}

TEST(DriverShaderCache, readsTheRoomOfTheNearestFolderThatExists) {
    QTemporaryDir root;
    const std::optional<qint64> here = DriverShaderCache::freeBytesAt(root.path());
    ASSERT_TRUE(here);
    EXPECT_GT(*here, 0);
    // A folder the driver would make reads as the one it would be made in; the room may change between
    // the two readings, but not from nothing to something.
    const std::optional<qint64> notYetMade =
        DriverShaderCache::freeBytesAt(QDir(root.path()).filePath(QStringLiteral("a/b/mesa_shader_cache")));
    ASSERT_TRUE(notYetMade);
    EXPECT_GT(*notYetMade, 0);
    // A relative path has no root to climb to, yet must still give a reading.
    EXPECT_TRUE(DriverShaderCache::freeBytesAt(QStringLiteral("relative/folder")));
}

} // namespace
