#include "core/Helper/VorloHelperProtocol.hpp"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace vorlo::VorloHelperProtocol {

namespace {

using nlohmann::json;

constexpr std::array<Operation, 5> allOperations = {
    Operation::moveToTrash, Operation::moveToTrashReportingOwnership,
    Operation::moveToTrashReportingFailures, Operation::moveToTrashWithAuthorization,
    Operation::helperVersion};

bool reportsOwnership(Operation operation) {
    return operation != Operation::moveToTrash && operation != Operation::helperVersion;
}

bool reportsFailures(Operation operation) {
    return operation == Operation::moveToTrashReportingFailures ||
           operation == Operation::moveToTrashWithAuthorization;
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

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
// costs no more than reading up to its first fault.
class RequestReader final : public json::json_sax_t {
  public:
    bool null() override { return member(nullptr); }
    bool boolean(bool value) override { return member(value); }
    bool number_integer(json::number_integer_t value) override { return member(value); }
    bool number_unsigned(json::number_unsigned_t value) override { return member(value); }
    bool number_float(json::number_float_t value, const json::string_t&) override {
        return member(value);
    }
    bool string(json::string_t& value) override {
        if (depth_ == listDepth) {
            if (++strings_ > maxPathsPerRequest) {
                return false;
            }
            list_.push_back(std::move(value));
            return true;
        }
        return member(std::move(value));
    }
    bool binary(json::binary_t&) override { return false; }
    bool start_object(std::size_t) override {
        if (depth_ == 0) {
            top_ = json::object();
        } else if (depth_ == 1) {
            list_ = json::object();  // kept only while it stays empty
        } else {
            return false;
        }
        ++depth_;
        return true;
    }
    bool key(json::string_t& name) override {
        if (depth_ != 1) {
            return false;
        }
        key_ = std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override {
        if (depth_ != 1) {
            return false;
        }
        list_ = json::array();
        ++depth_;
        return true;
    }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const json::exception&) override {
        return false;
    }

    json take() { return std::move(top_); }

  private:
    static constexpr int listDepth = 2;

    template <typename Value>
    bool member(Value&& value) {
        if (depth_ != 1) {
            return false;
        }
        top_[key_] = std::forward<Value>(value);
        return true;
    }
    bool close() {
        if (--depth_ == 1) {
            top_[key_] = std::move(list_);
        }
        return true;
    }

    json top_;
    json list_;
    std::string key_;
    int depth_ = 0;
    std::size_t strings_ = 0;
};

std::optional<json> parsedRequest(const std::string& line) {
    if (line.size() > maxMessageBytes) {
        return std::nullopt;
    }
    RequestReader reader;
    if (!json::sax_parse(line, &reader)) {
        return std::nullopt;
    }
    return reader.take();
}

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
            break;
    }
    return "helperVersionWithReply:";
}

std::string encode(const Request& request) {
    json value = {{"selector", selector(request.operation)}};
    if (request.operation != Operation::helperVersion) {
        value["paths"] = request.paths;
    }
    if (request.operation == Operation::moveToTrashWithAuthorization && request.authorization) {
        value["authorization"] = hex(*request.authorization);
    }
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string encode(Operation operation, const Reply& reply) {
    json value = json::object();
    if (operation == Operation::helperVersion) {
        value["version"] = reply.version;
    } else {
        value["moved"] = reply.moved;
        if (reportsOwnership(operation)) {
            value["ownershipIncomplete"] = reply.ownershipIncomplete;
        }
        if (reportsFailures(operation)) {
            value["failures"] = reply.failures;
            value["refusal"] = reply.refusal;
            if (!reply.leftInTrash.empty()) {
                value["leftInTrash"] = reply.leftInTrash;
            }
        }
    }
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<Request> decodeRequest(const std::string& line) {
    const auto value = parsedRequest(line);
    if (!value || !value->contains("selector") || !(*value)["selector"].is_string()) {
        return std::nullopt;
    }
    const std::string name = (*value)["selector"].get<std::string>();
    Request request;
    bool known = false;
    for (Operation operation : allOperations) {
        if (selector(operation) == name) {
            request.operation = operation;
            known = true;
        }
    }
    if (!known) {
        return std::nullopt;
    }
    if (request.operation == Operation::helperVersion) {
        return request;
    }
    const auto paths = value->contains("paths") ? strings((*value)["paths"]) : std::nullopt;
    if (!paths) {
        return std::nullopt;
    }
    request.paths = *paths;
    if (request.operation == Operation::moveToTrashWithAuthorization &&
        value->contains("authorization")) {
        const json& authorization = (*value)["authorization"];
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
