/*
 * Counts open accesses per path: two starts need two stops before the entry disappears.
 */
#include "host/FileAccessRegistry.h"

void FileAccessRegistry::started(const QString& path) {
    ++counts_[path];
}

bool FileAccessRegistry::stop(const QString& path) {
    auto found = counts_.find(path);
    if (found == counts_.end())
        return false;
    if (--found.value() <= 0)
        counts_.erase(found);
    return true;
}
