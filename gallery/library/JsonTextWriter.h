#pragma once

#include <QByteArray>
#include <QStringView>
#include <cstdint>
#include <string_view>
#include <vector>

// Writes compact JSON text straight from records, in the order they write it: the same text as the
// compact form of Json (core/json), without building a document first. Texts are escaped as JSON
// requires and written as UTF-8; a lone UTF-16 surrogate becomes U+FFFD.
class JsonTextWriter {
public:
    explicit JsonTextWriter(qsizetype expectedSize = 0);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // A key of the object being written; keys are plain ASCII names.
    void key(std::string_view name);
    void string(QStringView text);
    void integer(std::int64_t value);
    void boolean(bool value);
    void null();

    QByteArray take() { return std::move(out_); }

private:
    void beginValue();

    QByteArray out_;
    // Per open container: whether it holds a value already, so the next one needs a comma.
    std::vector<bool> nonEmpty_;
    bool afterKey_ = false;
};
