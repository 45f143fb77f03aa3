/*
 * Appends JSON text to one buffer as the calls come, and take moves that buffer out at the end.
 * Each key and value first goes through beginValue, which places the commas from `nonEmpty_` and
 * `afterKey_`. Callers keep the structure right themselves: they match each begin with its end and
 * write a key before each value of an object.
 */
#include "gallery/library/JsonTextWriter.h"

#include <charconv>

namespace {

void appendUtf8(QByteArray& out, char32_t code) {
    if (code < 0x80) {
        out.append(static_cast<char>(code));
    } else if (code < 0x800) {
        out.append(static_cast<char>(0xC0 | (code >> 6)));
        out.append(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(static_cast<char>(0xE0 | (code >> 12)));
        out.append(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.append(static_cast<char>(0xF0 | (code >> 18)));
        out.append(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Reached only for a quote, a backslash or a code below 0x20; those without a short form are
// written in hex.
void appendEscaped(QByteArray& out, char16_t c) {
    static const char hex[] = "0123456789abcdef";
    switch (c) {
    case u'"':
        out.append("\\\"", 2);
        return;
    case u'\\':
        out.append("\\\\", 2);
        return;
    case u'\b':
        out.append("\\b", 2);
        return;
    case u'\f':
        out.append("\\f", 2);
        return;
    case u'\n':
        out.append("\\n", 2);
        return;
    case u'\r':
        out.append("\\r", 2);
        return;
    case u'\t':
        out.append("\\t", 2);
        return;
    default: {
        const char escaped[] = {'\\', 'u', '0', '0', hex[(c >> 4) & 0xF], hex[c & 0xF]};
        out.append(escaped, sizeof escaped);
    }
    }
}

} // namespace

JsonTextWriter::JsonTextWriter(qsizetype expectedSize) {
    out_.reserve(expectedSize);
}

// A value after a key takes no comma, since the key has already placed it. In `{"a":1,"b":2}` the
// first key marks the object as non-empty, `1` only clears `afterKey_`, and the second key writes
// the comma.
void JsonTextWriter::beginValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!nonEmpty_.empty()) {
        if (nonEmpty_.back())
            out_.append(',');
        nonEmpty_.back() = true;
    }
}

void JsonTextWriter::beginObject() {
    // Comes before the push, so that the comma and the mark go to the surrounding container and
    // not to the new one.
    beginValue();
    out_.append('{');
    nonEmpty_.push_back(false);
}

void JsonTextWriter::endObject() {
    nonEmpty_.pop_back();
    out_.append('}');
}

void JsonTextWriter::beginArray() {
    beginValue();
    out_.append('[');
    nonEmpty_.push_back(false);
}

void JsonTextWriter::endArray() {
    nonEmpty_.pop_back();
    out_.append(']');
}

void JsonTextWriter::key(std::string_view name) {
    beginValue();
    out_.append('"');
    out_.append(name.data(), static_cast<qsizetype>(name.size()));
    out_.append("\":", 2);
    afterKey_ = true;
}

void JsonTextWriter::string(QStringView text) {
    beginValue();
    out_.append('"');
    const char16_t* data = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype index = 0; index < size; ++index) {
        const char16_t c = data[index];
        if (c >= 0x20 && c < 0x80 && c != u'"' && c != u'\\') {
            out_.append(static_cast<char>(c));
        } else if (c < 0x80) {
            appendEscaped(out_, c);
        } else if (c >= 0xD800 && c < 0xDC00 && index + 1 < size && data[index + 1] >= 0xDC00 &&
                   data[index + 1] < 0xE000) {
            appendUtf8(out_,
                       0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (data[index + 1] - 0xDC00));
            // The low half has been written with the high one and must not be visited again.
            ++index;
        } else if (c >= 0xD800 && c < 0xE000) {
            appendUtf8(out_, 0xFFFD);
        } else {
            appendUtf8(out_, c);
        }
    }
    out_.append('"');
}

void JsonTextWriter::integer(std::int64_t value) {
    beginValue();
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
    char digits[24];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
    out_.append(digits, written.ptr - digits);
}

void JsonTextWriter::boolean(bool value) {
    beginValue();
    out_.append(value ? QByteArrayView("true") : QByteArrayView("false"));
}

void JsonTextWriter::null() {
    beginValue();
    out_.append("null", 4);
}
