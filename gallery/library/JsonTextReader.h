#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reads JSON text value by value, without building a document: records take the values they know and
// skip the others. As strict as Json (core/json): UTF-8 only, no trailing commas, no comments, no lone
// surrogates; a leading byte-order mark is skipped. Every breach throws JsonFormatError.
class JsonTextReader {
public:
    enum class Kind { Object, Array, String, Number, Boolean, Null };

    struct Number {
        // Written without a fraction or exponent.
        bool integer = false;
        // Integers beyond the 64-bit range and doubles, saturated; fractions cut toward zero.
        std::int64_t value = 0;
        double asDouble = 0;
    };

    // The text must outlive the reader.
    explicit JsonTextReader(QByteArrayView text);

    // The kind of the next value.
    Kind peek();

    // Opens the object the next value must be, naming `record` in the error otherwise.
    void beginObject(const char* record);
    // The next key of the open object, or false when it ends (and is closed). The caller reads or skips
    // its value before asking again.
    bool nextKey(std::string_view& key);
    void beginArray(const char* record);
    // Whether the open array has another element, or false when it ends (and is closed).
    bool nextElement();

    QString readString();
    Number readNumber();
    bool readBoolean();
    void readNull();
    void skipValue();
    // Only white space may follow the last value.
    void expectEnd();

private:
    [[noreturn]] void fail(const char* what) const;
    void skipWhitespace();
    char current();
    void expect(char c);
    void expectWord(std::string_view word);
    // Reads a string at the quote; true when `scratch_` holds its decoded UTF-8, false when it had no
    // escapes and is the text from `rawStart_` of `rawLength_` bytes.
    bool scanString();
    void skipNumber();
    // Consumes a plain value, or opens the container it starts.
    void skipOne();

    const char* begin_;
    const char* at_;
    const char* end_;
    struct Open {
        bool object;
        // Whether a value has been read in it already.
        bool nonEmpty;
    };
    std::vector<Open> open_;
    std::string scratch_;
    const char* rawStart_ = nullptr;
    qsizetype rawLength_ = 0;
};
