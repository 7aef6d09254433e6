/*
 * Checks a JSON text in one pass and records its values and member names, apart from skipped
 * members, as flat entries in text order. An entry notes where its text lies and the index just
 * past everything nested in it. Parser writes the entries and gives up at the first error; a Value
 * then reads them through a tape pointer and an index, jumping over nested containers by their
 * end. Strings and numbers are decoded only when asked for, and unescaping relies on the checks
 * made during the pass.
 */
#include "core/Utilities/JSONTape.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/Utilities/JSONStringScan.hpp"
#include "core/Utilities/TextLines.hpp"
#include "platform/LargePages/LargePages.hpp"

namespace vorlo {

namespace {

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (isAsciiDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The code unit of the four hex digits at `at`, or -1.
int codeUnit(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) {
        return -1;
    }
    int unit = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const int digit = hexValue(text[i]);
        if (digit < 0) {
            return -1;
        }
        unit = unit * 16 + digit;
    }
    return unit;
}

bool isHighSurrogate(int unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(int unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The scalar's size picks the number of bytes: U+20AC is below 0x10000, takes the third branch and
// becomes E2 82 AC.
void appendUTF8(std::string& out, std::uint32_t scalar) {
    if (scalar < 0x80) {
        out.push_back(static_cast<char>(scalar));
    } else if (scalar < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else if (scalar < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    }
}

// The content of a string whose escapes were checked when it was read.
std::string unescaped(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out.push_back(raw[i]);
            continue;
        }
        // No bounds check is needed after the backslash, because Parser::escape() accepted a whole
        // escape here.
        const char kind = raw[++i];
        switch (kind) {
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                auto scalar = static_cast<std::uint32_t>(codeUnit(raw, i + 1));
                // Leaves i on the last hex digit; the loop's own increment then moves past the
                // escape.
                i += 4;
                if (isHighSurrogate(static_cast<int>(scalar))) {
                    const auto low = static_cast<std::uint32_t>(codeUnit(raw, i + 3));
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200,
                    // which is U+1F600.
                    scalar = 0x10000 + ((scalar - 0xD800) << 10) + (low - 0xDC00);
                    i += 6;
                }
                appendUTF8(out, scalar);
                break;
            }
            default:  // '"', '\\', '/'
                out.push_back(kind);
        }
    }
    return out;
}

}  // namespace

// A recursive descent parser whose methods share the position at_. A false result leaves the
// position and the entries half done, so the whole parse must be dropped. It holds references to
// the entries and the skipped names, and both must outlive it.
class JSONTape::Parser {
  public:
    Parser(std::string_view text, int maxDepth, std::vector<Entry>& entries,
           const std::vector<std::string_view>& skipped)
        : text_(text), maxDepth_(maxDepth), entries_(entries), skipped_(skipped) {}

    bool document() {
        if (!value(0)) {
            return false;
        }
        skipSpace();
        // Only whitespace may follow the top-level value; a second value fails the parse.
        return at_ == text_.size();
    }

  private:
    void skipSpace() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
                return;
            }
            ++at_;
        }
    }

    bool value(int depth) {
        skipSpace();
        if (at_ == text_.size()) {
            return false;
        }
        switch (text_[at_]) {
            case '{':
                return container(depth, Kind::object);
            case '[':
                return container(depth, Kind::array);
            case '"':
                return string();
            case 't':
                return literal("true", Kind::boolean);
            case 'f':
                return literal("false", Kind::boolean);
            case 'n':
                return literal("null", Kind::null);
            default:
                // Any other character ends up here too, and number() refuses it when it finds no
                // digit.
                return number();
        }
    }

    // Appends an entry and returns its index. With recording off it returns 0, which is not the
    // index of anything just added, so callers must check recording_ before using it.
    std::uint32_t push(Kind kind, std::string_view text = {}, bool escaped = false) {
        if (!recording_) {
            return 0;
        }
        // Containers pass no text, and the null pointer of an empty default view cannot be
        // measured against the start of text_.
        const auto offset =
            text.empty() ? 0 : static_cast<std::uint32_t>(text.data() - text_.data());
        entries_.push_back(
            Entry{kind, escaped, 0, offset, static_cast<std::uint32_t>(text.size())});
        // A scalar or a name ends right after itself; container() moves its own end further once
        // its children are on the tape.
        entries_.back().end = static_cast<std::uint32_t>(entries_.size());
        return static_cast<std::uint32_t>(entries_.size() - 1);
    }

    bool literal(std::string_view word, Kind kind) {
        if (text_.substr(at_, word.size()) != word) {
            return false;
        }
        push(kind, text_.substr(at_, word.size()));
        at_ += word.size();
        return true;
    }

    bool digits() {
        const std::size_t start = at_;
        while (at_ < text_.size() && isAsciiDigit(text_[at_])) {
            ++at_;
        }
        return at_ > start;
    }

    bool number() {
        const std::size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-') {
            ++at_;
        }
        // A leading zero stands alone: in "01" the number stops after the 0, and the caller then
        // fails on the 1.
        if (at_ < text_.size() && text_[at_] == '0') {
            ++at_;
        } else if (!digits()) {
            return false;
        }
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            if (!digits()) {
                return false;
            }
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) {
                ++at_;
            }
            if (!digits()) {
                return false;
            }
        }
        push(Kind::number, text_.substr(start, at_ - start));
        return true;
    }

    bool escape() {
        // at_ is on the character after the backslash.
        if (at_ >= text_.size()) {
            return false;
        }
        const char kind = text_[at_++];
        if (kind != 'u') {
            return kind == '"' || kind == '\\' || kind == '/' || kind == 'b' || kind == 'f' ||
                   kind == 'n' || kind == 'r' || kind == 't';
        }
        const int unit = codeUnit(text_, at_);
        // A low surrogate is valid only as the second half of a pair, which is consumed further
        // down.
        if (unit < 0 || isLowSurrogate(unit)) {
            return false;
        }
        at_ += 4;
        if (!isHighSurrogate(unit)) {
            return true;
        }
        // A malformed second escape makes codeUnit return -1, which is no low surrogate, so it
        // fails here as well.
        if (text_.substr(at_, 2) != "\\u" || !isLowSurrogate(codeUnit(text_, at_ + 2))) {
            return false;
        }
        at_ += 6;
        return true;
    }

    bool string() {
        const std::size_t start = ++at_;
        bool escaped = false;
        bool wide = false;
        while (true) {
            // Plain runs are passed over whole; high bytes stop the scan only
            // until the first, which marks the string for its UTF-8 check.
            at_ = nextJSONStringStop(text_, at_, wide);
            if (at_ >= text_.size()) {
                return false;
            }
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                break;
            }
            if (c < 0x20) {
                return false;
            }
            if (c == '\\') {
                escaped = true;
                ++at_;
                if (!escape()) {
                    return false;
                }
                // The escape was consumed whole, so an escaped quote is never taken for the end of
                // the string.
                continue;
            }
            wide = true;
            ++at_;
        }
        const std::string_view raw = text_.substr(start, at_ - start);
        ++at_;
        // Pure ASCII strings skip this check. The escapes still in the raw text are ASCII and do
        // not disturb it.
        if (wide && !isValidUTF8(raw)) {
            return false;
        }
        push(Kind::string, raw, escaped);
        return true;
    }

    bool container(int depth, Kind kind) {
        // Bounds the recursion as well as the document: with a limit of 1, [1] is accepted and
        // [[1]] is refused.
        if (depth >= maxDepth_) {
            return false;
        }
        const char close = kind == Kind::object ? '}' : ']';
        // Kept as an index, not a reference, since adding the children may reallocate the vector.
        const std::uint32_t index = push(kind);
        ++at_;
        skipSpace();
        if (at_ < text_.size() && text_[at_] == close) {
            ++at_;
            return true;
        }
        // Every turn needs a full member or element, so a trailing comma fails: an object then
        // lacks its opening quote, and an array's closing bracket is no value.
        while (true) {
            if (kind == Kind::object) {
                skipSpace();
                if (at_ >= text_.size() || text_[at_] != '"' || !string()) {
                    return false;
                }
                skipSpace();
                if (at_ >= text_.size() || text_[at_] != ':') {
                    return false;
                }
                ++at_;
            }
            // Applies to members of the top-level object only. The name must still be the last
            // entry when isSkipped() looks at it, so this comes before the value is read.
            const bool skips = recording_ && depth == 0 && kind == Kind::object && isSkipped();
            if (skips) {
                // Neither the name nor the value goes on the tape.
                entries_.pop_back();
                recording_ = false;
            }
            // A skipped value is still parsed in full, so bad JSON inside it fails the document.
            if (!value(depth + 1)) {
                return false;
            }
            // Only the call that switched recording off switches it on again; containers inside
            // the skipped value have skips false and leave it off.
            recording_ = recording_ || skips;
            skipSpace();
            if (at_ >= text_.size()) {
                return false;
            }
            const char next = text_[at_++];
            if (next == close) {
                break;
            }
            if (next != ',') {
                return false;
            }
        }
        // Inside a skipped value the index is push()'s placeholder 0, and writing through it would
        // overwrite the root's end.
        if (recording_) {
            entries_[index].end = static_cast<std::uint32_t>(entries_.size());
        }
        return true;
    }

    // Whether the member name just put on the tape is one to leave out.
    bool isSkipped() const {
        if (skipped_.empty()) {
            return false;
        }
        const Entry& name = entries_.back();
        const std::string_view raw = text_.substr(name.offset, name.length);
        // The unescaped copy needs a name of its own because key may be a view into it until the
        // search is done.
        const std::string text = name.escaped ? unescaped(raw) : std::string();
        const std::string_view key = name.escaped ? std::string_view(text) : raw;
        return std::find(skipped_.begin(), skipped_.end(), key) != skipped_.end();
    }

    std::string_view text_;
    int maxDepth_;
    std::vector<Entry>& entries_;
    const std::vector<std::string_view>& skipped_;
    // Off while a skipped member's value is read.
    bool recording_ = true;
    std::size_t at_ = 0;
};

std::optional<JSONTape> JSONTape::parse(std::string_view text, int maxDepth) {
    return parse(text, maxDepth, {});
}

std::optional<JSONTape> JSONTape::parse(std::string_view text, int maxDepth,
                                        const std::vector<std::string_view>& skipped) {
    // Offsets, lengths and indexes are stored in 32 bits. Each entry takes at least one byte of
    // text, so this limit bounds the entry count too.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    JSONTape tape;
    tape.text_ = text;
    // Roughly one value per dozen bytes in the documents this reads.
    tape.entries_.reserve(text.size() / 12 + 1);
    // Covers the block just reserved. A denser text that outgrows it moves the entries to another
    // block, which has not been through this call.
    LargePages::advise(tape.entries_.data(), tape.entries_.capacity() * sizeof(Entry));
    if (!Parser(text, maxDepth, tape.entries_, skipped).document()) {
        return std::nullopt;
    }
    return tape;
}

// The value points at this tape object, so it must not be used after the tape is moved or
// destroyed.
JSONTape::Value JSONTape::root() const {
    return Value(this, 0);
}

void JSONTape::Value::expect(Kind wanted, const char* name) const {
    if (kind() != wanted) {
        throw Error(std::string("not a JSON ") + name);
    }
}

std::string JSONTape::Value::string() const {
    expect(Kind::string, "string");
    const Entry& e = entry();
    const std::string_view text = tape_->textOf(e);
    return e.escaped ? unescaped(text) : std::string(text);
}

std::int64_t JSONTape::Value::integer() const {
    expect(Kind::number, "number");
    const std::string_view text = tape_->textOf(entry());
    std::int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole token must be consumed: 1.0 and 1e3 stop at the point or the exponent and throw,
    // as does a value beyond 64 bits.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        throw Error("not a whole number in range");
    }
    return value;
}

double JSONTape::Value::number() const {
    expect(Kind::number, "number");
    const std::string_view text = tape_->textOf(entry());
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The grammar was checked during parsing, so what fails here is the size, as with 1e400.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        throw Error("number out of range");
    }
    return value;
}

bool JSONTape::Value::boolean() const {
    expect(Kind::boolean, "boolean");
    return tape_->textOf(entry()) == "true";
}

std::optional<JSONTape::Value> JSONTape::Value::member(std::string_view key) const {
    expect(Kind::object, "object");
    std::optional<Value> found;
    // Steps from name to name: the value sits right after its name, and its end is the next name.
    // In {"a":[1,2],"b":3} the name a is entry 1 and its array entry 2 with end 5, where b lies.
    for (std::uint32_t i = index_ + 1; i < entry().end; i = tape_->entries_[i + 1].end) {
        const Entry& name = tape_->entries_[i];
        const std::string_view text = tape_->textOf(name);
        if (name.escaped ? unescaped(text) == key : text == key) {
            // The search goes on after a match, so the last of several equal names wins.
            found = Value(tape_, i + 1);
        }
    }
    return found;
}

// Walks the elements on every call, so a loop does better to keep the result.
std::size_t JSONTape::Value::elementCount() const {
    std::size_t count = 0;
    forEachElement([&count](const Value&) { ++count; });
    return count;
}

}  // namespace vorlo
