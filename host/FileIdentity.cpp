/*
 * Reads a file's device and inode with stat, which follows symbolic links, so a link yields its
 * target's identity.
 */
#include "host/FileIdentity.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

std::variant<FileIdentity, int> readFileIdentity(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return errno;
    // stat succeeds on a directory too, so errno says nothing here.
    if (!S_ISREG(status.st_mode))
        return EINVAL;
    return FileIdentity{static_cast<quint64>(status.st_dev), static_cast<quint64>(status.st_ino)};
}

QString describeErrno(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}
