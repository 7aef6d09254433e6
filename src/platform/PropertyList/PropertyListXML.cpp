/*
 * Turns a JSON value into property-list text by walking it depth first and appending to one output
 * string. The public function writes the fixed header and footer, and the recursive writer fills
 * in between, adding one tab of indent per level. Strings and dictionary keys pass through the
 * escaper on the way out.
 */
#include <string>

#include "platform/Base64/Base64.hpp"
#include "platform/PropertyList/PropertyList.hpp"

namespace vorlo::PropertyList {

namespace {

// Quotes stay as they are because the result only goes between tags, never into an attribute. For
// example, "a<b & c" becomes "a&lt;b &amp; c".
std::string escaped(const std::string& text) {
    std::string result;
    for (char c : text) {
        switch (c) {
            case '&':
                result += "&amp;";
                break;
            case '<':
                result += "&lt;";
                break;
            case '>':
                result += "&gt;";
                break;
            default:
                result += c;
        }
    }
    return result;
}

void write(const nlohmann::json& value, const std::string& indent, std::string& out) {
    if (value.is_object()) {
        out += indent + "<dict>\n";
        for (const auto& [key, item] : value.items()) {
            // The test comes before the key is written, since a key without a value after it would
            // break the dictionary's key and value pairing.
            if (item.is_null()) {
                continue;
            }
            out += indent + "\t<key>" + escaped(key) + "</key>\n";
            write(item, indent + "\t", out);
        }
        out += indent + "</dict>\n";
    } else if (value.is_array()) {
        out += indent + "<array>\n";
        for (const auto& item : value) {
            if (!item.is_null()) {
                write(item, indent + "\t", out);
            }
        }
        out += indent + "</array>\n";
    } else if (value.is_string()) {
        out += indent + "<string>" + escaped(value.get<std::string>()) + "</string>\n";
    } else if (value.is_boolean()) {
        out += indent + (value.get<bool>() ? "<true/>\n" : "<false/>\n");
    } else if (value.is_number_integer()) {
        // Holds for signed and unsigned integers alike.
        out += indent + "<integer>" + value.dump() + "</integer>\n";
    } else if (value.is_number_float()) {
        out += indent + "<real>" + value.dump() + "</real>\n";
    } else if (value.is_binary()) {
        out += indent + "<data>" + Base64::encode(value.get_binary()) + "</data>\n";
    }
}

}  // namespace

std::string xml(const nlohmann::json& value) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    write(value, "", out);
    out += "</plist>\n";
    return out;
}

}  // namespace vorlo::PropertyList
