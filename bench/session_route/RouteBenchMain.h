#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>

// The start of a route benchmark: the renditions' disk cache in a folder of this run, not in the
// user's, an application, then `run` (after `prepare`, when given); a failure is printed and ends the
// run with 1.
inline int runRouteBench(int argc, char** argv, int (*run)(const QTemporaryDir& work),
                         void (*prepare)() = nullptr) {
    const QTemporaryDir work;
    qputenv("XDG_CACHE_HOME", QDir(work.path()).filePath(QStringLiteral("cache")).toUtf8());
    QCoreApplication application(argc, argv);
    if (prepare)
        prepare();
    try {
        return run(work);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
