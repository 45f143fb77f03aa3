/*
 * Converts a bookmark between its record, its JSON and its base64 text. Encoding goes through both
 * steps at once, while reading back is split: the caller decodes the text, parses the bytes and
 * passes the JSON on, and each stage answers bad input with an empty optional instead of throwing.
 */
#include "host/BookmarkRecord.h"

#include <QByteArray>

namespace {

bool isBase64Character(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('/');
}

} // namespace

Json bookmarkRecordToJson(const BookmarkRecord& record) {
    Json json = Json::object();
    json["v"] = BookmarkRecord::currentVersion;
    json["path"] = toJsonString(record.path);
    json["dev"] = record.device;
    json["ino"] = record.inode;
    return json;
}

std::optional<BookmarkRecord> bookmarkRecordFromJson(const Json& json) {
    if (!json.is_object())
        return std::nullopt;
    const auto version = json.find("v");
    const auto path = json.find("path");
    const auto device = json.find("dev");
    const auto inode = json.find("ino");
    if (version == json.end() || !version->is_number_integer() || *version != BookmarkRecord::currentVersion)
        return std::nullopt;
    // Requiring unsigned numbers refuses a negative or fractional device or inode, which the
    // conversion to quint64 would otherwise silently change.
    if (path == json.end() || !path->is_string() || device == json.end() || !device->is_number_unsigned() ||
        inode == json.end() || !inode->is_number_unsigned())
        return std::nullopt;
    BookmarkRecord record;
    record.path = fromJsonString(path->get<std::string>());
    record.device = device->get<quint64>();
    record.inode = inode->get<quint64>();
    if (record.path.isEmpty())
        return std::nullopt;
    return record;
}

QString encodeBookmarkData(const BookmarkRecord& record) {
    return QString::fromLatin1(writeJson(bookmarkRecordToJson(record)).toBase64());
}

std::optional<QByteArray> decodeStrictBase64(const QString& text) {
    // A non-empty multiple of four has at least four characters, which keeps the padding look-up
    // below in range.
    if (text.isEmpty() || text.size() % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    while (padding < 2 && text.at(text.size() - 1 - padding) == QLatin1Char('='))
        ++padding;
    // Counting stops at two, so in "Q===" the third sign from the end is checked as data and
    // refused, while "QQ==" passes. Checking before toLatin1 also refuses characters that Latin-1
    // cannot hold.
    for (qsizetype i = 0; i < text.size() - padding; ++i) {
        if (!isBase64Character(text.at(i)))
            return std::nullopt;
    }
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}
