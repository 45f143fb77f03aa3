#pragma once

#include "core/json/Json.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// What our bookmark data names: a file by its path and by its identity on disk, so that a file that was
// given a new name in its folder, or replaced by another, is recognised. There is no sandbox on Linux,
// so the record grants nothing; it only lets App keep one durable handle per picked file.
struct BookmarkRecord {
    static constexpr int currentVersion = 1;

    QString path;
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const BookmarkRecord&) const = default;

    BookmarkRecord withPath(QString next) const {
        BookmarkRecord copy = *this;
        copy.path = std::move(next);
        return copy;
    }
};

// {"v":1,"path":…,"dev":…,"ino":…}
Json bookmarkRecordToJson(const BookmarkRecord& record);
// None for anything but a version-1 record with all three fields.
std::optional<BookmarkRecord> bookmarkRecordFromJson(const Json& json);

// The record as bookmark text: standard base64 with padding of its compact JSON.
QString encodeBookmarkData(const BookmarkRecord& record);
// Strict base64: a character outside the alphabet, a line break or missing padding gives none.
std::optional<QByteArray> decodeStrictBase64(const QString& text);
