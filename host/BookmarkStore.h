#pragma once

#include "host/FileAccessRegistry.h"
#include "host/ResolvedBookmark.h"

#include <QString>
#include <functional>

// Makes and resolves our own bookmark data (path plus device and inode) and keeps the count of the
// accesses that resolves started, until App stops each one.
class BookmarkStore {
public:
    using BookmarkMaker = std::function<QString(const QString& path)>;

    // `makeFreshBookmark` makes the replacement for a stale bookmark; tests make it fail.
    explicit BookmarkStore(BookmarkMaker makeFreshBookmark = &BookmarkStore::createBookmark);

    // The bookmark text of the regular file at `path`; throws std::runtime_error with the system's
    // description when the file cannot be looked up.
    static QString createBookmark(const QString& path);

    // Throws HostMethodError: "invalid-arguments" for text that is not strict base64,
    // "bookmark-resolve-failed" when no file answers to the bookmark or a fresh one cannot be made.
    ResolvedBookmark resolve(const QString& bookmarkData);
    // Ends one access that a resolve started; an unknown path is ignored.
    void stop(const QString& path);

    const FileAccessRegistry& accesses() const { return accesses_; }

    static QString bookmarkRequiredMessage();

private:
    BookmarkMaker makeFreshBookmark_;
    FileAccessRegistry accesses_;
};
