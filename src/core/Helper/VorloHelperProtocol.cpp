/*
 * Turns requests and replies into single JSON lines and back. The two directions are read
 * differently: decodeRequest streams the line through RequestReader, which stops at the first
 * thing outside the permitted shape, while decodeReply parses a whole tree with parsed and then
 * checks each field. Which fields a reply carries follows from reportsOwnership and
 * reportsFailures, used by both encode and decodeReply, so the two ends agree. A reply does not
 * name its operation, so the reader has to pass the one it asked for.
 */
#include "core/Helper/VorloHelperProtocol.hpp"

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

namespace vorlo::VorloHelperProtocol {

namespace {

using nlohmann::json;

// The operations decodeRequest can recognize. One left out here would be refused as unknown, even
// with a selector of its own.
constexpr std::array<Operation, 5> allOperations = {
    Operation::moveToTrash, Operation::moveToTrashReportingOwnership,
    Operation::moveToTrashReportingFailures, Operation::moveToTrashWithAuthorization,
    Operation::helperVersion};

bool reportsOwnership(Operation operation) {
    return operation != Operation::moveToTrash && operation != Operation::helperVersion;
}

// The operations true here are also true in reportsOwnership, so a reply with failures carries the
// ownership list as well.
bool reportsFailures(Operation operation) {
    return operation == Operation::moveToTrashReportingFailures ||
           operation == Operation::moveToTrashWithAuthorization;
}

// Authorization bytes need not be valid UTF-8, which a JSON string requires, so they travel as two
// digits each. The loop variable is unsigned so that the shift gives 0 to 15: byte 0xA7 becomes
// "a7".
std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

// Takes just what hex writes: an even number of digits, letters in lower case. "4f" gives 4 * 16 +
// 15 = 79. Empty text gives empty bytes, which is not the same as nothing.
std::optional<std::string> unhex(const std::string& text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    const auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    };
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = value(text[i]);
        const int low = value(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// One element that is no string voids the whole list, so a caller can't mistake a shortened list
// for the full one.
std::optional<std::vector<std::string>> strings(const json& value) {
    if (!value.is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> out;
    for (const json& item : value) {
        if (!item.is_string()) {
            return std::nullopt;
        }
        out.push_back(item.get<std::string>());
    }
    return out;
}

// A value as one line of a message: invalid UTF-8 replaced, never refused.
std::string text(const json& value) {
    // The indent of -1 keeps the output on one line, and line breaks inside strings are escaped,
    // so a path can't split a message.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

void appendList(std::string& out, const std::vector<std::string>& list) {
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
        out += i == 0 ? "" : ",";
        out += text(list[i]);
    }
    out += ']';
}

// About the room the strings take in a message (more when they need escapes).
std::size_t textSize(const std::vector<std::string>& list) {
    std::size_t size = 0;
    for (const std::string& item : list) {
        // The 3 covers two quotes and a comma.
        size += item.size() + 3;
    }
    return size;
}

std::size_t textSize(const std::map<std::string, std::int64_t>& codes) {
    std::size_t size = 0;
    for (const auto& [path, code] : codes) {
        // Two quotes, a colon and a comma take 4, which leaves 20 for the number, the length of
        // the smallest 64-bit value with its sign.
        size += path.size() + 24;
    }
    return size;
}

// The length is tested before parsing, so an overlong line costs no tree. With exceptions turned
// off, a syntax error comes back as a discarded value.
std::optional<json> parsed(const std::string& line) {
    if (line.size() > maxMessageBytes) {
        return std::nullopt;
    }
    json value = json::parse(line, nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        return std::nullopt;
    }
    return value;
}

// Reads a request line as it streams by, keeping only the shape a request
// may have: an object whose members are plain values or lists of strings, at
// most maxPathsPerRequest strings in all. A daemon that any local user may
// talk to stops at the first thing outside that shape, so a line of four
// megabytes never grows into a tree many times its size, and a malformed one
// costs no more than reading up to its first fault. The strings of a list go
// straight into the list the request keeps: no tree holds them first.
class RequestReader final : public json::json_sax_t {
  public:
    // Plain values go through member, which accepts them only at depth 1. A number inside a list
    // or a bare value as the whole line therefore ends the reading.
    bool null() override { return member(nullptr); }
    bool boolean(bool value) override { return member(value); }
    bool number_integer(json::number_integer_t value) override { return member(value); }
    bool number_unsigned(json::number_unsigned_t value) override { return member(value); }
    bool number_float(json::number_float_t value, const json::string_t&) override {
        return member(value);
    }
    bool string(json::string_t& value) override {
        // Strings at depth 2 belong to a list: in a nested object a key would have to come first,
        // and key refuses that.
        if (depth_ == listDepth) {
            // The count runs over all lists of the request and is not reset between them. String
            // 10000 is kept, the next one stops the parse.
            if (++strings_ > maxPathsPerRequest) {
                return false;
            }
            list_.push_back(std::move(value));
            return true;
        }
        return member(std::move(value));
    }
    bool binary(json::binary_t&) override { return false; }
    // Depth 0 is the request itself and depth 1 a member's value. An object inside a list arrives
    // at depth 2 and is refused.
    bool start_object(std::size_t) override {
        if (depth_ == 0) {
            top_ = json::object();
        } else if (depth_ == 1) {
            inList_ = false;  // an object, kept only while it stays empty
        } else {
            return false;
        }
        ++depth_;
        return true;
    }
    // Refusing a key below the top level is what limits a nested object to "{}".
    bool key(json::string_t& name) override {
        if (depth_ != 1) {
            return false;
        }
        key_ = std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    // A line that is an array as a whole arrives at depth 0, a list within a list at depth 2; both
    // are refused.
    bool start_array(std::size_t) override {
        if (depth_ != 1) {
            return false;
        }
        inList_ = true;
        ++depth_;
        return true;
    }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const json::exception&) override {
        return false;
    }

    // The members that are no lists.
    const json& members() const { return top_; }
    // The list member `name`, taken out; nothing when the request has no
    // such list.
    std::optional<std::vector<std::string>> takeList(const std::string& name) {
        const auto found = lists_.find(name);
        if (found == lists_.end()) {
            return std::nullopt;
        }
        return std::move(found->second);
    }

  private:
    static constexpr int listDepth = 2;

    // A later member of the same name replaces an earlier one, list or not.
    template <typename Value>
    bool member(Value&& value) {
        if (depth_ != 1) {
            return false;
        }
        // A name lives either in lists_ or in top_. Dropping the list here and the plain value in
        // close lets the last one written win.
        lists_.erase(key_);
        top_[key_] = std::forward<Value>(value);
        return true;
    }
    bool close() {
        // Leaving a nested value brings the depth from 2 to 1 and the value is stored. Closing the
        // request itself brings it to 0, with nothing left to store.
        if (--depth_ != 1) {
            return true;
        }
        if (!inList_) {
            // An empty object is kept as a value, so a selector of "{}" is seen as present but no
            // string.
            return member(json::object());
        }
        top_.erase(key_);
        // The exchange leaves list_ empty for the next list of the request.
        lists_[key_] = std::exchange(list_, {});
        return true;
    }

    json top_;
    std::map<std::string, std::vector<std::string>> lists_;
    std::vector<std::string> list_;
    bool inList_ = false;
    std::string key_;
    int depth_ = 0;
    std::size_t strings_ = 0;
};

}  // namespace

std::string selector(Operation operation) {
    switch (operation) {
        case Operation::moveToTrash:
            return "moveToTrashWithPaths:withReply:";
        case Operation::moveToTrashReportingOwnership:
            return "moveToTrashReportingOwnershipWithPaths:withReply:";
        case Operation::moveToTrashReportingFailures:
            return "moveToTrashReportingFailuresWithPaths:withReply:";
        case Operation::moveToTrashWithAuthorization:
            return "moveToTrashWithAuthorizationWithPaths:authorization:withReply:";
        case Operation::helperVersion:
            // Leaves the switch for the return below, so the function has a result on every path.
            break;
    }
    return "helperVersionWithReply:";
}

std::string encode(const Request& request) {
    json value = {{"selector", selector(request.operation)}};
    // The list is written even when empty, because decodeRequest refuses a move without "paths".
    if (request.operation != Operation::helperVersion) {
        value["paths"] = request.paths;
    }
    if (request.operation == Operation::moveToTrashWithAuthorization && request.authorization) {
        value["authorization"] = hex(*request.authorization);
    }
    return text(value);
}

std::string encode(Operation operation, const Reply& reply) {
    if (operation == Operation::helperVersion) {
        return text(json{{"version", reply.version}});
    }
    // Written member by member, in the order a tree would write them: a reply
    // of thousands of long paths never becomes a tree of them first.
    std::string out;
    // One reservation spares repeated copying as the text grows. The 128 leaves room for the fixed
    // member names; the leftInTrash entries are not counted, and the string grows for them if
    // needed.
    out.reserve(textSize(reply.moved) + textSize(reply.ownershipIncomplete) +
                textSize(reply.failures) + 128);
    out += '{';
    if (reportsFailures(operation)) {
        // Members follow in alphabetical order, as the library's default object sorts them. The
        // ones before "moved" end with a comma and the ones after it begin with one, which works
        // because "moved" is written for every move operation.
        out += "\"failures\":{";
        for (auto entry = reply.failures.begin(); entry != reply.failures.end(); ++entry) {
            out += entry == reply.failures.begin() ? "" : ",";
            out += text(entry->first) + ":" + std::to_string(entry->second);
        }
        out += "},";
        if (!reply.leftInTrash.empty()) {
            out += "\"leftInTrash\":{";
            for (auto entry = reply.leftInTrash.begin(); entry != reply.leftInTrash.end();
                 ++entry) {
                out += entry == reply.leftInTrash.begin() ? "" : ",";
                out += text(entry->first) + ":" + text(entry->second);
            }
            out += "},";
        }
    }
    out += "\"moved\":";
    appendList(out, reply.moved);
    if (reportsOwnership(operation)) {
        out += ",\"ownershipIncomplete\":";
        appendList(out, reply.ownershipIncomplete);
    }
    if (reportsFailures(operation)) {
        out += ",\"refusal\":" + std::to_string(reply.refusal);
    }
    out += '}';
    return out;
}

std::optional<Request> decodeRequest(const std::string& line) {
    RequestReader reader;
    // The length comes first, so an overlong line is not read at all. The parse returns false for
    // a syntax error as well as for a reader method that refused.
    if (line.size() > maxMessageBytes || !json::sax_parse(line, &reader)) {
        return std::nullopt;
    }
    const json& value = reader.members();
    // The contains test has to come first: reading a missing key of a constant JSON object is not
    // defined.
    if (!value.contains("selector") || !value["selector"].is_string()) {
        return std::nullopt;
    }
    const std::string name = value["selector"].get<std::string>();
    Request request;
    bool known = false;
    // Names are compared with what selector returns, so each is spelled in one place for both
    // directions.
    for (Operation operation : allOperations) {
        if (selector(operation) == name) {
            request.operation = operation;
            known = true;
        }
    }
    if (!known) {
        return std::nullopt;
    }
    // A version request needs nothing more; other members it may carry are ignored.
    if (request.operation == Operation::helperVersion) {
        return request;
    }
    // An empty list is accepted here; only a missing one, or a "paths" that is no list, fails the
    // request.
    auto paths = reader.takeList("paths");
    if (!paths) {
        return std::nullopt;
    }
    request.paths = std::move(*paths);
    // A missing authorization is allowed and leaves the field empty. One that is present but no
    // string or no proper hex refuses the whole request, so it can't pass for a request sent
    // without one.
    if (request.operation == Operation::moveToTrashWithAuthorization &&
        value.contains("authorization")) {
        const json& authorization = value["authorization"];
        if (!authorization.is_string()) {
            return std::nullopt;
        }
        request.authorization = unhex(authorization.get<std::string>());
        if (!request.authorization) {
            return std::nullopt;
        }
    }
    return request;
}

std::optional<Reply> decodeReply(Operation operation, const std::string& line) {
    const auto value = parsed(line);
    if (!value) {
        return std::nullopt;
    }
    Reply reply;
    if (operation == Operation::helperVersion) {
        if (!value->contains("version") || !(*value)["version"].is_string()) {
            return std::nullopt;
        }
        reply.version = (*value)["version"].get<std::string>();
        return reply;
    }
    // A missing field and one of the wrong type both end as nothing and fail the reply, so moved
    // is never quietly read as empty.
    const auto moved = value->contains("moved") ? strings((*value)["moved"]) : std::nullopt;
    if (!moved) {
        return std::nullopt;
    }
    reply.moved = *moved;
    if (reportsOwnership(operation)) {
        const auto incomplete = value->contains("ownershipIncomplete")
                                    ? strings((*value)["ownershipIncomplete"])
                                    : std::nullopt;
        if (!incomplete) {
            return std::nullopt;
        }
        reply.ownershipIncomplete = *incomplete;
    }
    if (reportsFailures(operation)) {
        // Whole numbers are required for the codes and the refusal; a value such as 13.0 is a
        // float to the library and fails the reply.
        if (!value->contains("failures") || !(*value)["failures"].is_object() ||
            !value->contains("refusal") || !(*value)["refusal"].is_number_integer()) {
            return std::nullopt;
        }
        for (const auto& [path, code] : (*value)["failures"].items()) {
            if (!code.is_number_integer()) {
                return std::nullopt;
            }
            reply.failures[path] = code.get<std::int64_t>();
        }
        reply.refusal = (*value)["refusal"].get<std::int64_t>();
        // This is the one optional field: its absence means no entries, but a present one of the
        // wrong shape still fails the reply.
        if (value->contains("leftInTrash")) {
            const json& entries = (*value)["leftInTrash"];
            if (!entries.is_object()) {
                return std::nullopt;
            }
            for (const auto& [path, entry] : entries.items()) {
                if (!entry.is_string()) {
                    return std::nullopt;
                }
                reply.leftInTrash[path] = entry.get<std::string>();
            }
        }
    }
    return reply;
}

}  // namespace vorlo::VorloHelperProtocol
