#include <string>

#include "platform/PropertyList/PropertyList.hpp"

namespace vorlo::PropertyList {

namespace {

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

std::string base64(const nlohmann::json::binary_t& bytes) {
    static constexpr char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned a = bytes[i];
        const unsigned b = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        const unsigned c = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        text += digits[a >> 2];
        text += digits[((a & 3) << 4) | (b >> 4)];
        text += i + 1 < bytes.size() ? digits[((b & 15) << 2) | (c >> 6)] : '=';
        text += i + 2 < bytes.size() ? digits[c & 63] : '=';
    }
    return text;
}

void write(const nlohmann::json& value, const std::string& indent, std::string& out) {
    if (value.is_object()) {
        out += indent + "<dict>\n";
        for (const auto& [key, item] : value.items()) {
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
        out += indent + "<integer>" + value.dump() + "</integer>\n";
    } else if (value.is_number_float()) {
        out += indent + "<real>" + value.dump() + "</real>\n";
    } else if (value.is_binary()) {
        out += indent + "<data>" + base64(value.get_binary()) + "</data>\n";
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
