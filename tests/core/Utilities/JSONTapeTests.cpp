/*
 * Holds a JSON parser and a JSON writer to the same rules, mostly with small literal documents.
 * Parsing either refuses the whole text or gives a tape whose root value leads to members and
 * elements; reading a value as the wrong type throws later, at the access. The writer appends to a
 * string owned by the caller and records failure in a flag that is checked afterwards. What it
 * writes is read back through the tape, and in one test through a second JSON library too, so an
 * error shared by the writer and the tape would still show.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Utilities/JSONTape.hpp"
#include "core/Utilities/JSONWriter.hpp"

namespace vorlo {
namespace {

TEST(JSONTape, ReadsMembersElementsAndDecodedStrings) {
    const std::string text =
        R"( {"a": [1, -2.5e1, true, null, "x"], "s": "q\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00",
            "a": {"n": 0}, "e": {}, "l": []} )";
    auto tape = JSONTape::parse(text);
    ASSERT_TRUE(tape);
    const JSONTape::Value root = tape->root();
    EXPECT_EQ(root.member("s")->string(), "q\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80");
    // Of two members with one name the last counts, as for every reader here.
    EXPECT_EQ(root.member("a")->member("n")->integer(), 0);
    EXPECT_FALSE(root.member("missing"));
    EXPECT_EQ(root.member("e")->kind(), JSONTape::Kind::object);
    EXPECT_EQ(root.member("l")->elementCount(), 0u);

    std::vector<std::string> keys;
    root.forEachMember([&](std::string key, const JSONTape::Value&) { keys.push_back(key); });
    // Walking the members visits both entries named "a", in document order, although a lookup by
    // name gives only the last.
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "s", "a", "e", "l"}));

    auto list = JSONTape::parse(R"([1, -2.5e1, true, null, "x", [2]])");
    ASSERT_TRUE(list);
    std::vector<JSONTape::Kind> kinds;
    // The nested [2] is reported once, as an array; its own content is not visited.
    list->root().forEachElement([&](const JSONTape::Value& v) { kinds.push_back(v.kind()); });
    using K = JSONTape::Kind;
    EXPECT_EQ(kinds,
              (std::vector<K>{K::number, K::number, K::boolean, K::null, K::string, K::array}));
}

// Members of the root left out by name, however they are written; the rest
// reads as without them, and a fault inside a left-out value still refuses
// the document.
TEST(JSONTape, LeavesOutNamedMembersOfTheRootOnly) {
    const std::string text =
        R"({"big": {"big": [1, {"x": "}"}], "k": 2}, "keep": {"big": 3, "n": [4]},)"
        R"( "b\u0069g": [5], "last": "z", "big": null})";
    // "other" does not occur in the document; a name without a match changes nothing.
    const std::vector<std::string_view> skipped = {"big", "other"};
    auto tape = JSONTape::parse(text, 100, skipped);
    ASSERT_TRUE(tape);
    const JSONTape::Value root = tape->root();
    std::vector<std::string> keys;
    root.forEachMember([&](std::string key, const JSONTape::Value&) { keys.push_back(key); });
    EXPECT_EQ(keys, (std::vector<std::string>{"keep", "last"}));
    ASSERT_TRUE(root.member("keep") && root.member("keep")->member("big"));
    // The inner "big" stays, because names are compared for members of the root and not for deeper
    // ones.
    EXPECT_EQ(root.member("keep")->member("big")->integer(), 3);
    EXPECT_EQ(root.member("keep")->member("n")->elementCount(), 1u);
    EXPECT_EQ(root.member("last")->string(), "z");
    EXPECT_FALSE(root.member("big"));

    for (const std::string bad : {R"({"big": [1 2], "keep": 1})", R"({"big": "\x", "keep": 1})",
                                  R"({"big": [[[1]]], "keep": 1})"}) {
        // The third text nests four containers, the root object and three arrays, against a limit
        // of 3, so skipped values count towards the depth.
        EXPECT_FALSE(JSONTape::parse(bad, 3, skipped)) << bad;
    }
    // Nothing but skipped members, and a root that is no object.
    auto empty = JSONTape::parse(R"({"big": 1})", 100, skipped);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->root().member("big"));
    // An array root has no members to leave out, so both elements remain, the string "big"
    // included.
    auto list = JSONTape::parse(R"(["big", {"big": 1}])", 100, skipped);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->root().elementCount(), 2u);
}

// Large enough for its index to take large pages, and denser than the index
// is first sized for, so it grows past its first room.
TEST(JSONTape, IndexesALargeDenseDocumentWhole) {
    constexpr std::int64_t kCount = 2'000'000;
    std::string text = "[";
    for (std::int64_t i = 0; i < kCount; ++i) {
        // One digit and one comma per element make about half of the bytes separators.
        text += (i == 0 ? "" : ",") + std::to_string(i % 10);
    }
    text += "]";
    auto tape = JSONTape::parse(text);
    ASSERT_TRUE(tape);
    std::int64_t count = 0;
    std::int64_t sum = 0;
    tape->root().forEachElement([&](const JSONTape::Value& v) {
        ++count;
        sum += v.integer();
    });
    EXPECT_EQ(count, kCount);
    // Each run of ten digits adds 0 + 1 + ... + 9 = 45, and there are 200,000 runs, giving
    // 9,000,000.
    EXPECT_EQ(sum, kCount / 10 * 45);
}

TEST(JSONTape, RefusesWhatIsNotOneValidValue) {
    const std::vector<std::string> bad = {
        "",
        "{",
        "{\"a\":1,}",
        "[1 2]",
        "{\"a\" 1}",
        "{1:2}",
        "[01]",
        "[1.]",
        "[.5]",
        "[1e]",
        "[+1]",
        "[tru]",
        "{} {}",
        "\"tab\there\"",
        "\"\\x\"",
        "\"\\u12\"",
        "\"\\udc00\"",         // a low surrogate alone
        "\"\\ud83d\"",         // a high surrogate alone
        "\"\\ud83d\\u0041\"",  // followed by no low surrogate
        "\"\xC3\"",            // cut-off UTF-8
        "\"\xED\xA0\x80\"",    // an encoded surrogate
        "\"\xC0\xAF\"",        // overlong
        "[\"unterminated]",
    };
    for (const std::string& text : bad) {
        EXPECT_FALSE(JSONTape::parse(text)) << text;
        // The size test comes first because the list contains an empty text. Only string cases are
        // shifted, as the padding has to go inside the quotes.
        if (text.size() > 1 && text[0] == '"') {
            // The same fault after plain text of every length the scanner
            // passes over in one piece, and some.
            for (std::size_t at = 1; at <= 17; ++at) {
                // substr(1) drops the opening quote so that the padding can follow a new one: with
                // at = 3, "\x" becomes "aaa\x".
                EXPECT_FALSE(JSONTape::parse("\"" + std::string(at, 'a') + text.substr(1)))
                    << text << " after " << at;
            }
        }
    }
    // The limit is inclusive: three nested arrays pass with a limit of 3, four do not.
    EXPECT_TRUE(JSONTape::parse(std::string(3, '[') + std::string(3, ']'), 3));
    EXPECT_FALSE(JSONTape::parse(std::string(4, '[') + std::string(4, ']'), 3));
}

TEST(JSONTape, ReadingAsAnotherTypeThrows) {
    auto tape = JSONTape::parse(
        R"({"f": 1.0, "e": 1e2, "big": 9223372036854775808, "min": -9223372036854775808,
            "s": "1", "t": true})");
    ASSERT_TRUE(tape);
    const JSONTape::Value root = tape->root();
    // 1.0 and 1e2 are whole in value, but a fraction or an exponent in the text rules out
    // integer(); number() still reads 1e2 as 100.
    EXPECT_THROW(root.member("f")->integer(), JSONTape::Error);
    EXPECT_THROW(root.member("e")->integer(), JSONTape::Error);
    // 9223372036854775808 is 2^63, one more than a signed 64-bit integer can hold, while its
    // negative is exactly INT64_MIN.
    EXPECT_THROW(root.member("big")->integer(), JSONTape::Error);
    EXPECT_EQ(root.member("min")->integer(), INT64_MIN);
    EXPECT_DOUBLE_EQ(root.member("e")->number(), 100.0);
    EXPECT_THROW(root.member("s")->integer(), JSONTape::Error);
    EXPECT_THROW(root.member("t")->string(), JSONTape::Error);
    EXPECT_THROW(root.member("s")->boolean(), JSONTape::Error);
    // Asking a string for a member is a type error and throws; it is not the empty result that an
    // object gives for a missing name.
    EXPECT_THROW(root.member("s")->member("x"), JSONTape::Error);
    EXPECT_THROW(root.forEachElement([](const JSONTape::Value&) {}), JSONTape::Error);
}

TEST(JSONWriter, WritesWhatEveryReaderReadsBack) {
    const std::vector<std::string> texts = {
        "plain",        "",           "quote \" and \\ and /",
        "\x01\x1f\x7f", "\b\f\n\r\t", "caf\xC3\xA9 \xF0\x9F\x98\x80",
    };
    const std::vector<double> numbers = {0.0,     -0.5,  1.0 / 3.0,          1e300,
                                         -1e-300, 7.8e8, 123456789.123456789};
    std::string text;
    JSONWriter writer(text);
    writer.beginObject();
    writer.key("texts");
    writer.beginArray();
    for (const auto& t : texts) {
        writer.string(t);
    }
    writer.endArray();
    writer.key("numbers");
    writer.beginArray();
    for (double n : numbers) {
        writer.number(n);
    }
    writer.endArray();
    writer.key("int");
    writer.integer(INT64_MIN);
    writer.key("flags");
    writer.beginArray();
    writer.boolean(true);
    writer.boolean(false);
    writer.beginObject();
    writer.endObject();
    writer.endArray();
    writer.endObject();
    ASSERT_TRUE(writer.isValid());
    // The writer leaves "/" unescaped, although one of the texts contains it.
    EXPECT_EQ(text.find("\\/"), std::string::npos);

    const nlohmann::json parsed = nlohmann::json::parse(text);
    EXPECT_EQ(parsed["texts"].get<std::vector<std::string>>(), texts);
    // The doubles are compared exactly, so the writer must print enough digits for values such as
    // 1.0 / 3.0 to read back unchanged.
    EXPECT_EQ(parsed["numbers"].get<std::vector<double>>(), numbers);
    EXPECT_EQ(parsed["int"].get<std::int64_t>(), INT64_MIN);
    EXPECT_EQ(parsed["flags"], nlohmann::json::parse("[true,false,{}]"));

    auto tape = JSONTape::parse(text);
    ASSERT_TRUE(tape);
    std::vector<std::string> read;
    tape->root().member("texts")->forEachElement(
        [&](const JSONTape::Value& v) { read.push_back(v.string()); });
    EXPECT_EQ(read, texts);
    std::vector<double> readNumbers;
    tape->root().member("numbers")->forEachElement(
        [&](const JSONTape::Value& v) { readNumbers.push_back(v.number()); });
    EXPECT_EQ(readNumbers, numbers);
}

// Each character that must be escaped, and some that must not, at every
// place of a text longer than the eight bytes the writer skips at a time.
TEST(JSONWriter, EscapesExactlyTheCharactersThatNeedIt) {
    struct Case {
        std::string character;
        std::string written;
    };
    // The null character needs the count constructor, since a literal would end at it and give an
    // empty string. DEL (0x7f) and multi-byte characters pass through as they are; the quote after
    // a two-byte character must still be escaped.
    const std::vector<Case> cases = {
        {"\"", "\\\""},
        {"\\", "\\\\"},
        {"\n", "\\n"},
        {"\t", "\\t"},
        {std::string(1, '\0'), "\\u0000"},
        {"\x01", "\\u0001"},
        {"\x1f", "\\u001f"},
        {"\x7f", "\x7f"},
        {" ", " "},
        {"/", "/"},
        {"!#[]", "!#[]"},
        {"\xC3\xA9\"", "\xC3\xA9\\\""},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        for (std::size_t at = 0; at <= 17; ++at) {
            // The character stands at offset "at" and again after 17 plain letters in total: at =
            // 0 gives it first, then 17 times b, then once more at the end.
            const std::string before(at, 'a');
            const std::string after(17 - at, 'b');
            std::string text;
            JSONWriter writer(text);
            writer.string(before + c.character + after + c.character);
            EXPECT_TRUE(writer.isValid());
            EXPECT_EQ(text, "\"" + before + c.written + after + c.written + "\"")
                << c.written << " at " << at;
            const std::optional<JSONTape> tape = JSONTape::parse(text);
            ASSERT_TRUE(tape) << c.written << " at " << at;
            // Reading back catches an escape that is wrong in both the expected table and the
            // writer.
            EXPECT_EQ(tape->root().string(), before + c.character + after + c.character);
        }
    }
}

TEST(JSONWriter, TextThatIsNotUTF8OrANumberThatIsNotFiniteFails) {
    // A byte that UTF-8 does not use, a sequence cut short, an encoded surrogate, and a fault
    // after text that already needed escapes. In the last case the valid part must not remain in
    // the output either.
    for (const std::string& bad :
         {std::string("\xFF"), std::string("ok\xC3"), std::string("\xED\xA0\x80"),
          std::string("a \"quoted\"\n text, then \xC3\xA9 and \xFF")}) {
        std::string text;
        JSONWriter writer(text);
        writer.string(bad);
        EXPECT_FALSE(writer.isValid()) << bad;
        // Nothing of the text itself is written.
        EXPECT_EQ(text, "\"\"") << bad;
    }
    std::string text;
    JSONWriter writer(text);
    // JSON has no notation for infinity or NaN.
    writer.number(std::numeric_limits<double>::infinity());
    EXPECT_FALSE(writer.isValid());
}

}  // namespace
}  // namespace vorlo
