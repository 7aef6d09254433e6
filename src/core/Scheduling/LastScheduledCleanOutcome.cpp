/*
 * Turns the record of a scheduled clean into compact JSON text and back. A pair of helpers shifts
 * dates between the 1970 epoch of the system clock and the 2001 epoch of the text. Reading checks
 * the type of each required field before taking its value, so malformed text gives nothing instead
 * of an exception.
 */
#include "core/Scheduling/LastScheduledCleanOutcome.hpp"

#include <nlohmann/json.hpp>

namespace vorlo {
namespace {

// 2001-01-01 00:00:00 UTC in seconds since 1970.
constexpr double kReferenceEpoch = 978307200.0;

// A 1970 count of 978307260 becomes 60, one minute into 2001.
double referenceSeconds(std::chrono::system_clock::time_point date) {
    return std::chrono::duration<double>(date.time_since_epoch()).count() - kReferenceEpoch;
}

std::chrono::system_clock::time_point fromReferenceSeconds(double seconds) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(seconds + kReferenceEpoch)));
}

}  // namespace

std::string LastScheduledCleanOutcome::encoded() const {
    nlohmann::json object{{"date", referenceSeconds(date)},
                          {"bytesMovedToTrash", bytesMovedToTrash},
                          {"deletedCount", deletedCount}};
    if (recordingFailure) {
        object["recordingFailure"] = *recordingFailure;
    }
    // Bytes that are not valid UTF-8 become replacement characters; the library's default handler
    // would throw on them.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<LastScheduledCleanOutcome> LastScheduledCleanOutcome::decoded(
    const std::string& json) {
    // With exceptions off, bad syntax gives a discarded value, which is not an object and so ends
    // at the next check.
    const auto value = nlohmann::json::parse(json, nullptr, false);
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto number = [&](const char* key) {
        return value.contains(key) && value[key].is_number();
    };
    const auto integer = [&](const char* key) {
        return value.contains(key) && value[key].is_number_integer();
    };
    // The old key counts only when the new one is absent: a new key of the wrong type still
    // rejects the record.
    const char* bytesKey = value.contains("bytesMovedToTrash") ? "bytesMovedToTrash" : "freedBytes";
    if (!number("date") || !integer("deletedCount") || !integer(bytesKey)) {
        return std::nullopt;
    }
    LastScheduledCleanOutcome outcome;
    outcome.date = fromReferenceSeconds(value["date"].get<double>());
    outcome.bytesMovedToTrash = value[bytesKey].get<std::int64_t>();
    outcome.deletedCount = value["deletedCount"].get<std::int64_t>();
    // Optional: a reason that is not a string is ignored, and the rest of the record still reads.
    if (const auto failure = value.find("recordingFailure");
        failure != value.end() && failure->is_string()) {
        outcome.recordingFailure = failure->get<std::string>();
    }
    return outcome;
}

}  // namespace vorlo
