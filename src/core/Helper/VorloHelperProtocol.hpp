#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The messages between the app and the privileged helper: one JSON object per
// line. A request names its operation by selector; the reply carries the
// fields of that operation's answer. One declaration serves both ends.
namespace vorlo::VorloHelperProtocol {

enum class Operation {
    moveToTrash,                    // replies moved
    moveToTrashReportingOwnership,  // moved, ownershipIncomplete
    moveToTrashReportingFailures,   // moved, ownershipIncomplete, failures, refusal
    moveToTrashWithAuthorization,   // the same, after an administrator's approval
    helperVersion,                  // version
};

// The selector an operation travels under ("helperVersionWithReply:").
std::string selector(Operation operation);

struct Request {
    Operation operation = Operation::helperVersion;
    std::vector<std::string> paths;
    // The app's authorization (its bytes), when it sent one.
    std::optional<std::string> authorization;

    friend bool operator==(const Request&, const Request&) = default;
};

struct Reply {
    std::string version;
    std::vector<std::string> moved;
    std::vector<std::string> ownershipIncomplete;
    std::map<std::string, std::int64_t> failures;
    std::int64_t refusal = 0;
    // A failed path to the Trash entry holding what was moved in its place
    // (a name swapped during the move) and could not go back. Sent with the
    // failures, only when there is one; a reply without it has none.
    std::map<std::string, std::string> leftInTrash;

    friend bool operator==(const Reply&, const Reply&) = default;
};

// The longest line either end reads.
inline constexpr std::size_t maxMessageBytes = 4 * 1024 * 1024;
// The most paths one request may carry.
inline constexpr std::size_t maxPathsPerRequest = 10000;

// One line, without its newline.
std::string encode(const Request& request);
// Only the fields the operation answers with.
std::string encode(Operation operation, const Reply& reply);

// Nothing for anything but a well-formed request of a known selector, with
// nothing but strings below its top level and at most maxPathsPerRequest of
// them.
std::optional<Request> decodeRequest(const std::string& line);
// Nothing for a malformed reply or one missing a field the operation answers.
std::optional<Reply> decodeReply(Operation operation, const std::string& line);

}  // namespace vorlo::VorloHelperProtocol
