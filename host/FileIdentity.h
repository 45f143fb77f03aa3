#pragma once

#include <QString>
#include <QtGlobal>
#include <variant>

// A file's identity on disk: the device it lives on and its inode number.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the regular file at `path`, or the errno of the failed look-up (ENOENT, EACCES, ...;
// EISDIR-like refusals for a path that is not a regular file are reported as EINVAL).
std::variant<FileIdentity, int> readFileIdentity(const QString& path);

// The system's text for an errno value.
QString describeErrno(int error);
