/*
 * Holds JsonTextReader and JsonTextWriter to the behaviour of Json, the general parser and writer.
 * For reading, readWhole turns text into a Json value through readAny, and the result is compared
 * with Json::parse on the same text, for accepted and refused input alike. For writing, the same
 * values go through the streaming writer and through writeJson, and the bytes must match. Numbers,
 * very deep nesting and lone surrogates have tests with fixed expectations.
 */
#include "core/json/Json.h"
#include "gallery/library/JsonTextReader.h"
#include "gallery/library/JsonTextWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <tuple>

namespace {

// Reads any value the way a record reader walks it, and gives it back as Json, so that what the
// reader accepts can be compared with what Json itself parses.
Json readAny(JsonTextReader& in) {
    switch (in.peek()) {
    case JsonTextReader::Kind::Object: {
        Json object = Json::object();
        in.beginObject("value");
        std::string_view key;
        while (in.nextKey(key)) {
            // A string_view owns no characters, so the name is copied before the nested read moves
            // the reader on.
            const std::string name(key);
            // A repeated key overwrites the earlier value: {"a":1,"a":2} ends as a = 2, which must
            // equal what Json::parse makes of it.
            object[name] = readAny(in);
        }
        return object;
    }
    case JsonTextReader::Kind::Array: {
        Json array = Json::array();
        in.beginArray("value");
        while (in.nextElement())
            array.push_back(readAny(in));
        return array;
    }
    case JsonTextReader::Kind::String:
        return toJsonString(in.readString());
    case JsonTextReader::Kind::Number: {
        const JsonTextReader::Number number = in.readNumber();
        // The integer field holds only the whole part of a fraction, 3 for 3.5, so such numbers
        // are compared through their double.
        return number.integer ? Json(number.value) : Json(number.asDouble);
    }
    case JsonTextReader::Kind::Boolean:
        return in.readBoolean();
    case JsonTextReader::Kind::Null:
        in.readNull();
        return nullptr;
    }
    return nullptr;
}

Json readWhole(const std::string& text) {
    // Held in a local so that the bytes outlive the reader working on them.
    const QByteArray bytes = QByteArray::fromStdString(text);
    JsonTextReader in(bytes);
    Json value = readAny(in);
    // Without this check "[1] [2]" would pass as [1], since readAny stops after one complete
    // value.
    in.expectEnd();
    return value;
}

TEST(JsonTextReader, acceptsWhatJsonAcceptsAndReadsTheSameValues) {
    const std::string accepted[] = {
        R"({"a":[1,-2,0,3.5,-0.25e2,1E3],"b":{"c":null,"d":true,"e":false},"f":"x"})",
        " \t\n\r{ \"a\" : [ ] , \"b\" : { } } \n",
        R"(["\"\\\/\b\f\n\r\t","\u00e9\u20ac","\ud83d\ude00","plain é €"])",
        "\xEF\xBB\xBF[1]",
        R"([[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]])",
        R"({"a":1,"a":2})",
    };
    for (const std::string& text : accepted)
        EXPECT_EQ(readWhole(text), Json::parse(text)) << text;
}

TEST(JsonTextReader, refusesWhatJsonRefuses) {
    const std::string refused[] = {
        "[1,]",
        R"({"a":1,})",
        "[,1]",
        R"({,"a":1})",
        R"({"a" 1})",
        R"({"a":1 "b":2})",
        "[01]",
        "[1.]",
        "[.5]",
        "[1e]",
        "[-]",
        "[+1]",
        "[tru]",
        "[nul]",
        "[\"a\nb\"]",
        R"(["\x"])",
        R"(["\u12"])",
        R"(["\udc00"])",
        R"(["\ud800x"])",
        R"(["\ud800\u0041"])",
        "[\"\xC3\"]",
        "[\"\xFF\"]",
        "[1] [2]",
        "[1",
        R"({"a":)",
        "",
        "// comment\n[1]",
        "[NaN]",
    };
    for (const std::string& text : refused) {
        EXPECT_THROW(readWhole(text), JsonFormatError) << text;
        // Json must refuse the text too, which keeps the list honest: an entry Json accepts fails
        // here. Assigning to std::ignore discards the result on purpose.
        EXPECT_THROW(std::ignore = Json::parse(text), Json::exception) << text;
    }
}

TEST(JsonTextReader, numbersKeepIntegersApartFromDoublesAndSaturate) {
    struct Case {
        const char* text;
        bool integer;
        std::int64_t value;
    };
    // The notation decides what counts as an integer, not the value: 7.0 and 1e2 do not. The whole
    // part is cut towards zero, so -7.9 gives -7, and a value outside 64 bits stops at the nearest
    // end of the range, even for 1e400.
    const Case cases[] = {
        {"7", true, 7},
        {"7.0", false, 7},
        {"-7.9", false, -7},
        {"1e2", false, 100},
        {"9223372036854775807", true, 9223372036854775807},
        {"9223372036854775808", true, 9223372036854775807},
        {"-9223372036854775809", true, std::numeric_limits<std::int64_t>::min()},
        {"1e400", false, 9223372036854775807},
    };
    for (const Case& c : cases) {
        JsonTextReader in(QByteArrayView(c.text, static_cast<qsizetype>(std::strlen(c.text))));
        const JsonTextReader::Number number = in.readNumber();
        EXPECT_EQ(number.integer, c.integer) << c.text;
        EXPECT_EQ(number.value, c.value) << c.text;
    }
}

TEST(JsonTextReader, skipsValuesOfAnyDepthWithoutRecursion) {
    // A skip that called itself for each bracket would need 100,000 nested calls. The key after
    // the brackets shows that the skip stopped exactly at the matching close.
    const std::string deep =
        R"({"skip":)" + std::string(100000, '[') + std::string(100000, ']') + R"(,"keep":"yes"})";
    const QByteArray bytes = QByteArray::fromStdString(deep);
    JsonTextReader in(bytes);
    in.beginObject("value");
    std::string_view key;
    QString kept;
    while (in.nextKey(key)) {
        if (key == "keep")
            kept = in.readString();
        else
            in.skipValue();
    }
    in.expectEnd();
    EXPECT_EQ(kept, QStringLiteral("yes"));
}

TEST(JsonTextWriter, writesTheSameTextAsJsonsCompactForm) {
    const QString texts[] = {
        QStringLiteral("plain"),
        QStringLiteral("quote \" backslash \\ slash /"),
        QString::fromUtf16(u"\b\f\n\r\t\u0001\u001f\u007f"),
        QString::fromUtf16(u"é € 😀 中文"),
    };
    for (const QString& text : texts) {
        // No separators are written by hand: the writer has to place the commas between siblings
        // and none inside the empty array.
        JsonTextWriter out;
        out.beginArray();
        out.string(text);
        out.integer(-42);
        out.boolean(false);
        out.null();
        out.beginObject();
        out.key("k");
        out.beginArray();
        out.endArray();
        out.endObject();
        out.endArray();
        const Json expected =
            Json::array({toJsonString(text), -42, false, nullptr, Json::object({{"k", Json::array()}})});
        EXPECT_EQ(out.take(), writeJson(expected)) << text.toStdString();
    }
}

TEST(JsonTextWriter, aLoneSurrogateIsWrittenAsTheReplacementCharacter) {
    JsonTextWriter out;
    // The letter keeps the two halves apart; side by side, 0xD800 and 0xDC00 would form one valid
    // character.
    out.string(QString(QChar(0xD800)) + QStringLiteral("a") + QString(QChar(0xDC00)));
    // The literal is split before the letter a, because a hex escape takes in every hex digit that
    // follows and "\xBDa" would be read as one number.
    EXPECT_EQ(out.take(), QByteArray("\"\xEF\xBF\xBD"
                                     "a\xEF\xBF\xBD\""));
}

} // namespace
