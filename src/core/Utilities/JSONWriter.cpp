/*
 * Appends JSON tokens directly to the caller's string. needsComma_ carries the state from token to
 * token: beforeValue() reads it, opening a container or writing a key clears it, and closing a
 * container sets it. Nesting is not tracked, so the caller must pair each begin with its end and
 * write a key before each member's value. A failed value leaves a placeholder and turns valid_ off
 * for good.
 */
#include "core/Utilities/JSONWriter.hpp"

#include <charconv>
#include <cmath>

#include "core/Utilities/JSONStringScan.hpp"
#include "core/Utilities/TextLines.hpp"

namespace vorlo {

void JSONWriter::beforeValue() {
    if (needsComma_) {
        out_.push_back(',');
    }
    needsComma_ = true;
}

void JSONWriter::beginObject() {
    beforeValue();
    out_.push_back('{');
    needsComma_ = false;
}

void JSONWriter::endObject() {
    out_.push_back('}');
    // The closed container is itself a value of its parent, even when empty: [[],1] gets its comma
    // through this line.
    needsComma_ = true;
}

void JSONWriter::beginArray() {
    beforeValue();
    out_.push_back('[');
    needsComma_ = false;
}

void JSONWriter::endArray() {
    out_.push_back(']');
    needsComma_ = true;
}

void JSONWriter::key(std::string_view name) {
    string(name);
    out_.push_back(':');
    // string() has just set the flag, which would put a comma between the colon and the value.
    needsComma_ = false;
}

void JSONWriter::string(std::string_view text) {
    beforeValue();
    out_.push_back('"');
    escaped(text);
    out_.push_back('"');
}

void JSONWriter::escaped(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    // Plain runs are appended whole; text that is not ASCII is checked for
    // UTF-8 once, at its first byte above 0x7F.
    const std::size_t mark = out_.size();
    bool checkedUTF8 = false;
    std::size_t plainStart = 0;
    std::size_t i = 0;
    while ((i = nextJSONStringStop(text, i, checkedUTF8)) < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            if (!isValidUTF8(text)) {
                // Cuts back to just after the opening quote; string() still adds the closing one,
                // so a refused text leaves "" behind.
                out_.resize(mark);
                valid_ = false;
                return;
            }
            checkedUTF8 = true;
            // i stays put: the scan goes on from this same byte with the flag set, and plainStart
            // keeps it in the current run.
            continue;
        }
        out_.append(text.substr(plainStart, i - plainStart));
        plainStart = ++i;
        switch (c) {
            case '"':
                out_.append("\\\"");
                break;
            case '\\':
                out_.append("\\\\");
                break;
            case '\b':
                out_.append("\\b");
                break;
            case '\f':
                out_.append("\\f");
                break;
            case '\n':
                out_.append("\\n");
                break;
            case '\r':
                out_.append("\\r");
                break;
            case '\t':
                out_.append("\\t");
                break;
            default:
                out_.append("\\u00");
                out_.push_back(hex[c >> 4]);
                out_.push_back(hex[c & 0x0F]);
        }
    }
    out_.append(text.substr(plainStart));
}

void JSONWriter::integer(std::int64_t value) {
    beforeValue();
    // The longest value takes 20 characters with its sign; to_chars adds no terminator, so
    // result.ptr marks the end.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, result.ptr);
}

void JSONWriter::number(double value) {
    beforeValue();
    if (!std::isfinite(value)) {
        valid_ = false;
        out_.append("null");
        return;
    }
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, result.ptr);
}

void JSONWriter::boolean(bool value) {
    beforeValue();
    out_.append(value ? "true" : "false");
}

}  // namespace vorlo
