#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

// A JSON text checked and indexed in one pass: every value becomes one entry
// of a flat list ("tape") that points into the text, so reading a large
// document costs no tree of allocated values. Strings are decoded only when
// asked for. The text must outlive the tape.
//
// Reading a value as another type than it holds, or a member that is not
// there, throws `JSONTape::Error`: the readers of a document catch it once
// and drop the whole document.
class JSONTape {
  public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    enum class Kind : std::uint8_t { null, boolean, number, string, array, object };

    class Value;

    // The tape of `text`; nothing when it is not one valid JSON value (UTF-8,
    // nothing but white space after it) or nests deeper than `maxDepth`.
    static std::optional<JSONTape> parse(std::string_view text, int maxDepth = 100);
    // The same, less the members of the root object named in `skipped`:
    // their values are checked as closely (a document that is not valid JSON
    // is still refused) but left out of the tape, so a reader that drops
    // them needs no index of them.
    static std::optional<JSONTape> parse(std::string_view text, int maxDepth,
                                         const std::vector<std::string_view>& skipped);

    Value root() const;

  private:
    // Sixteen bytes: a document indexes about one entry per dozen bytes.
    struct Entry {
        Kind kind;
        bool escaped = false;      // a string holding escapes
        std::uint32_t end = 0;     // the index after this value and all it holds
        std::uint32_t offset = 0;  // where in the document a string's raw content,
        std::uint32_t length = 0;  // a number's text or a literal lies
    };
    class Parser;
    friend class Value;
    std::string_view textOf(const Entry& entry) const {
        return text_.substr(entry.offset, entry.length);
    }
    std::string_view text_;
    std::vector<Entry> entries_;
};

class JSONTape::Value {
  public:
    Kind kind() const { return entry().kind; }
    bool isNull() const { return kind() == Kind::null; }

    std::string string() const;
    // A whole number written without fraction or exponent that fits in int64_t.
    std::int64_t integer() const;
    double number() const;
    bool boolean() const;

    // The member `key` of an object (the last one of that name), or nothing.
    // Throws when this is no object.
    std::optional<Value> member(std::string_view key) const;

    // Calls `visit(key, value)` for each member of an object.
    template <class Visit>
    void forEachMember(Visit&& visit) const {
        expect(Kind::object, "object");
        for (std::uint32_t i = index_ + 1; i < entry().end; i = tape_->entries_[i + 1].end) {
            visit(Value(tape_, i).string(), Value(tape_, i + 1));
        }
    }
    // Calls `visit(value)` for each element of an array.
    template <class Visit>
    void forEachElement(Visit&& visit) const {
        expect(Kind::array, "array");
        for (std::uint32_t i = index_ + 1; i < entry().end; i = tape_->entries_[i].end) {
            visit(Value(tape_, i));
        }
    }
    std::size_t elementCount() const;

  private:
    friend class JSONTape;
    Value(const JSONTape* tape, std::uint32_t index) : tape_(tape), index_(index) {}
    const Entry& entry() const { return tape_->entries_[index_]; }
    void expect(Kind kind, const char* name) const;

    const JSONTape* tape_;
    std::uint32_t index_;
};

}  // namespace vorlo
