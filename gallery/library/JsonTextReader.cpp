/*
 * Moves one cursor, `at_`, forward over the text and checks the grammar as values are taken.
 * Callers look at the next value with peek and then read or skip it. A container is entered with a
 * begin call, which pushes an entry on `open_`, and is left when nextKey or nextElement returns
 * false, which pops it. Strings and keys go through scanString, whose result lies either in the
 * source text or in the shared `scratch_`. A breach throws, and the reader is not rewound.
 */
#include "gallery/library/JsonTextReader.h"

#include "core/json/Json.h"
#include "core/json/SaturatingNumber.h"

#include <charconv>
#include <limits>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Encodes a code point in one to four bytes by its size, with six bits in each continuation byte:
// U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9. Surrogates must be joined before they get
// here, as they would otherwise come out as three bytes that are not valid UTF-8.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

} // namespace

JsonTextReader::JsonTextReader(QByteArrayView text)
    : begin_(text.data())
    , at_(text.data())
    , end_(text.data() + text.size()) {
    // Checked once for the whole text, so that scanString can copy bytes from 0x80 up without
    // looking at them.
    if (!text.isValidUtf8())
        fail("the text is not UTF-8");
    // Only `at_` moves past the mark; offsets in errors still count from `begin_` and so include
    // these three bytes.
    if (text.startsWith("\xEF\xBB\xBF"))
        at_ += 3;
}

void JsonTextReader::fail(const char* what) const {
    throw JsonFormatError(std::string(what) + " at byte " + std::to_string(at_ - begin_));
}

void JsonTextReader::skipWhitespace() {
    while (at_ < end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
        ++at_;
}

// Returns the next character that is not white space without consuming it. Once it has returned,
// `at_` is before the end, so callers may read `*at_` without a check of their own.
char JsonTextReader::current() {
    skipWhitespace();
    if (at_ == end_)
        fail("the text ends early");
    return *at_;
}

void JsonTextReader::expect(char c) {
    if (current() != c)
        fail((std::string("expected '") + c + "'").c_str());
    ++at_;
}

void JsonTextReader::expectWord(std::string_view word) {
    // The length is compared first, so that the view cannot reach past the end of the text. What
    // follows the word is left to the next call.
    if (static_cast<size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word)
        fail("unexpected text");
    at_ += word.size();
}

JsonTextReader::Kind JsonTextReader::peek() {
    switch (current()) {
    case '{':
        return Kind::Object;
    case '[':
        return Kind::Array;
    case '"':
        return Kind::String;
    case 't':
    case 'f':
        return Kind::Boolean;
    case 'n':
        return Kind::Null;
    default:
        // A number has no single opening character, so a minus or a digit stands for it;
        // skipNumber checks the rest.
        if (*at_ == '-' || isDigit(*at_))
            return Kind::Number;
        fail("unexpected character");
    }
}

void JsonTextReader::beginObject(const char* record) {
    if (peek() != Kind::Object)
        throw JsonFormatError(std::string(record) + " is not an object");
    ++at_;
    open_.push_back(Open{true, false});
}

// Each call takes the closing brace, or the comma due after an earlier member, then the key and
// its colon. It leaves the cursor before the value.
bool JsonTextReader::nextKey(std::string_view& key) {
    if (current() == '}') {
        ++at_;
        open_.pop_back();
        return false;
    }
    if (open_.back().nonEmpty)
        expect(',');
    open_.back().nonEmpty = true;
    // This also refuses a trailing comma: in `{"a":1,}` the comma has been taken and a brace
    // stands where the quote must be.
    if (current() != '"')
        fail("expected a key");
    // The key is a view, not a copy. One with escapes lies in `scratch_` and holds only until the
    // next string with escapes is scanned, so compare it before reading its value.
    key = scanString() ? std::string_view(scratch_)
                       : std::string_view(rawStart_, static_cast<size_t>(rawLength_));
    expect(':');
    return true;
}

void JsonTextReader::beginArray(const char* record) {
    if (peek() != Kind::Array)
        throw JsonFormatError(std::string(record) + " is not an array");
    ++at_;
    open_.push_back(Open{false, false});
}

bool JsonTextReader::nextElement() {
    if (current() == ']') {
        ++at_;
        open_.pop_back();
        return false;
    }
    if (open_.back().nonEmpty) {
        expect(',');
        // Refuses `[1,]` at once and with its own message; otherwise the caller would be told of
        // another element and meet the bracket when reading it.
        if (current() == ']')
            fail("a value must follow a comma");
    }
    open_.back().nonEmpty = true;
    return true;
}

// Strings without escapes are not copied: the first loop runs to the closing quote and the result
// points into the source. The first backslash switches to building the decoded text in `scratch_`.
bool JsonTextReader::scanString() {
    ++at_;
    const char* start = at_;
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
    // taken for control characters.
    while (at_ < end_ && *at_ != '"' && *at_ != '\\' && static_cast<unsigned char>(*at_) >= 0x20)
        ++at_;
    if (at_ == end_)
        fail("a text does not end");
    if (*at_ == '"') {
        rawStart_ = start;
        rawLength_ = at_ - start;
        ++at_;
        return false;
    }
    // Replaces what an earlier string left and keeps the part already passed. A control character
    // also ends the first loop, and is refused in the loop below.
    scratch_.assign(start, static_cast<size_t>(at_ - start));
    while (true) {
        if (at_ == end_)
            fail("a text does not end");
        const char c = *at_;
        if (c == '"') {
            ++at_;
            return true;
        }
        if (static_cast<unsigned char>(c) < 0x20)
            fail("a control character in a text");
        if (c != '\\') {
            scratch_.push_back(c);
            ++at_;
            continue;
        }
        // A backslash needs a character after it, or reading the escape would pass the end.
        if (end_ - at_ < 2)
            fail("a text does not end");
        const char escape = at_[1];
        at_ += 2;
        switch (escape) {
        case '"':
        case '\\':
        case '/':
            scratch_.push_back(escape);
            break;
        case 'b':
            scratch_.push_back('\b');
            break;
        case 'f':
            scratch_.push_back('\f');
            break;
        case 'n':
            scratch_.push_back('\n');
            break;
        case 'r':
            scratch_.push_back('\r');
            break;
        case 't':
            scratch_.push_back('\t');
            break;
        case 'u': {
            const auto unit = [this]() -> char32_t {
                if (end_ - at_ < 4)
                    fail("a broken \\u escape");
                char32_t value = 0;
                for (int index = 0; index < 4; ++index) {
                    const int digit = hexValue(at_[index]);
                    if (digit < 0)
                        fail("a broken \\u escape");
                    value = value * 16 + static_cast<char32_t>(digit);
                }
                at_ += 4;
                return value;
            };
            char32_t code = unit();
            // A low half may only follow a high one, so meeting it first is an error.
            if (code >= 0xDC00 && code < 0xE000)
                fail("a lone surrogate");
            if (code >= 0xD800 && code < 0xDC00) {
                if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u')
                    fail("a lone surrogate");
                at_ += 2;
                const char32_t low = unit();
                if (low < 0xDC00 || low >= 0xE000)
                    fail("a lone surrogate");
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            appendUtf8(scratch_, code);
            break;
        }
        default:
            fail("an unknown escape");
        }
    }
}

QString JsonTextReader::readString() {
    if (peek() != Kind::String)
        fail("expected a text");
    if (scanString())
        return QString::fromUtf8(scratch_.data(), static_cast<qsizetype>(scratch_.size()));
    return QString::fromUtf8(rawStart_, rawLength_);
}

// Checks the JSON grammar itself, because std::from_chars is laxer and would take `012` or `1.`.
void JsonTextReader::skipNumber() {
    if (at_ < end_ && *at_ == '-')
        ++at_;
    if (at_ == end_ || !isDigit(*at_))
        fail("a broken number");
    // A leading zero stands alone: in `012` the number ends after the `0`, and the `1` then fails
    // as text that the next call does not expect.
    if (*at_ == '0')
        ++at_;
    else
        while (at_ < end_ && isDigit(*at_))
            ++at_;
    if (at_ < end_ && *at_ == '.') {
        ++at_;
        if (at_ == end_ || !isDigit(*at_))
            fail("a broken number");
        while (at_ < end_ && isDigit(*at_))
            ++at_;
    }
    if (at_ < end_ && (*at_ == 'e' || *at_ == 'E')) {
        ++at_;
        if (at_ < end_ && (*at_ == '+' || *at_ == '-'))
            ++at_;
        if (at_ == end_ || !isDigit(*at_))
            fail("a broken number");
        while (at_ < end_ && isDigit(*at_))
            ++at_;
    }
}

JsonTextReader::Number JsonTextReader::readNumber() {
    if (peek() != Kind::Number)
        fail("expected a number");
    const char* start = at_;
    skipNumber();
    const std::string_view text(start, static_cast<size_t>(at_ - start));
    Number number;
    // Decided by how the number is written, not by its size: `1e3` is whole but takes the path for
    // doubles, giving `integer` false and `value` 1000.
    number.integer = text.find_first_of(".eE") == std::string_view::npos;
    if (number.integer) {
        std::int64_t value = 0;
        // The grammar has been checked, so this fails only for a number too large for 64 bits.
        const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), value);
        if (read.ec == std::errc()) {
            number.value = value;
            number.asDouble = static_cast<double>(value);
            return number;
        }
        // Beyond 64 bits: the nearest limit, as a saturated double gives it.
        number.value = text.front() == '-' ? std::numeric_limits<std::int64_t>::min()
                                           : std::numeric_limits<std::int64_t>::max();
        // Taken from the limit and not from the text, so both fields saturate together: twenty
        // nines give 9223372036854775807 and, rounded to a double, 2^63.
        number.asDouble = static_cast<double>(number.value);
        return number;
    }
    double value = 0;
    const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), value);
    if (read.ec == std::errc::result_out_of_range)
        value = text.front() == '-' ? -std::numeric_limits<double>::infinity()
                                    : std::numeric_limits<double>::infinity();
    else if (read.ec != std::errc())
        fail("a broken number");
    number.asDouble = value;
    number.value = saturatingToInt64(value);
    return number;
}

bool JsonTextReader::readBoolean() {
    if (peek() != Kind::Boolean)
        fail("expected true or false");
    // The kind was judged by the first letter alone; expectWord checks the whole word, so `tru`
    // fails here.
    if (*at_ == 't') {
        expectWord("true");
        return true;
    }
    expectWord("false");
    return false;
}

void JsonTextReader::readNull() {
    if (peek() != Kind::Null)
        fail("expected null");
    expectWord("null");
}

void JsonTextReader::skipOne() {
    switch (peek()) {
    case Kind::Object:
        ++at_;
        open_.push_back(Open{true, false});
        return;
    case Kind::Array:
        ++at_;
        open_.push_back(Open{false, false});
        return;
    case Kind::String:
        scanString();
        return;
    case Kind::Number:
        skipNumber();
        return;
    case Kind::Boolean:
        readBoolean();
        return;
    case Kind::Null:
        readNull();
        return;
    }
}

// Iterative, so that deeply nested values in a file cannot exhaust the stack.
void JsonTextReader::skipValue() {
    // The value is finished when the depth is back to this mark. Skipping `[[1],2]` at depth 1
    // goes to 2, 3, 2 and back to 1; a plain value opens nothing, so the loop does not run.
    const size_t depth = open_.size();
    skipOne();
    while (open_.size() > depth) {
        std::string_view key;
        // The innermost open container decides what comes next. nextKey also consumes the colon,
        // so in both cases skipOne starts at a value.
        const bool more = open_.back().object ? nextKey(key) : nextElement();
        if (more)
            skipOne();
    }
}

void JsonTextReader::expectEnd() {
    skipWhitespace();
    if (at_ != end_)
        fail("text after the end");
}
