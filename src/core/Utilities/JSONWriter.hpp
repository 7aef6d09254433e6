#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorlo {

// Writes compact JSON text straight into a string, without building a value
// tree first: large documents are written in one pass, with one buffer.
// Slashes are not escaped. A text that is not UTF-8, or a number that is not
// finite, cannot be written as JSON: the writer then records the failure
// (`isValid`) and the caller throws the text away.
class JSONWriter {
  public:
    explicit JSONWriter(std::string& out) : out_(out) {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The next member's name; its value follows.
    void key(std::string_view name);

    void string(std::string_view text);
    void integer(std::int64_t value);
    // The shortest text that reads back as exactly `value`.
    void number(double value);
    void boolean(bool value);

    bool isValid() const { return valid_; }

  private:
    void beforeValue();
    void escaped(std::string_view text);

    std::string& out_;
    bool needsComma_ = false;
    bool valid_ = true;
};

}  // namespace vorlo
