/*
 * Pins down which JSON values the strict readers accept and how they fail on the rest. One table
 * runs the rejections and expects a single exception family; the other test reads boundary values
 * back unchanged. Both use the small digit parser below to exercise parsedText, which takes its
 * text conversion from the caller.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/Utilities/StrictJSON.hpp"

using nlohmann::json;
namespace StrictJSON = vorlo::StrictJSON;

namespace {

// Returning nullopt is how a parser reports unreadable text; parsedText turns that into a JSON
// exception. "7" gives '7' - '0' = 7, while "x" gives nullopt.
std::optional<int> digit(const std::string& text) {
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') {
        return text[0] - '0';
    }
    return std::nullopt;
}

}  // namespace

// The readers catch only nlohmann's exception family: every way a value can
// fail to decode must throw from it, never another type that would escape.
TEST(StrictJSON, EveryRejectionThrowsTheJSONExceptionFamily) {
    const json object = {{"present", 1}, {"null", nullptr}};
    // This is 2^63, one past the int64 maximum. The library keeps it as an unsigned number, and a
    // plain conversion would wrap it to a negative value.
    const std::uint64_t tooLarge =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
    struct Case {
        const char* name;
        std::function<void()> decode;
    };
    const Case cases[] = {
        {"int64 from text", [] { StrictJSON::int64Value(json("1")); }},
        {"int64 from fraction", [] { StrictJSON::int64Value(json(1.5)); }},
        {"int64 past the range", [&] { StrictJSON::int64Value(json(tooLarge)); }},
        {"string from number", [] { StrictJSON::stringValue(json(1)); }},
        {"bool from number", [] { StrictJSON::boolValue(json(0)); }},
        {"missing member", [&] { StrictJSON::requiredMember(object, "absent"); }},
        {"null member", [&] { StrictJSON::requiredMember(object, "null"); }},
        {"member of an array", [] { StrictJSON::requiredMember(json::array(), "present"); }},
        {"parsed text from number", [] { StrictJSON::parsedText(json(7), "digit", digit); }},
        {"unreadable text", [] { StrictJSON::parsedText(json("x"), "digit", digit); }},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(c.decode(), json::exception) << c.name;
    }
}

TEST(StrictJSON, AcceptedValuesReadAsThemselves) {
    const json object = {{"present", 1}, {"null", nullptr}};
    EXPECT_EQ(StrictJSON::int64Value(json(std::numeric_limits<std::int64_t>::min())),
              std::numeric_limits<std::int64_t>::min());
    // Storage type alone is no reason to reject: an unsigned number passes as long as its value
    // fits.
    EXPECT_EQ(StrictJSON::int64Value(
                  json(static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))),
              std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(StrictJSON::requiredMember(object, "present"), json(1));
    // A null member and an absent one look the same to the caller here, while requiredMember
    // throws for both.
    EXPECT_EQ(StrictJSON::optionalMember(object, "null"), nullptr);
    EXPECT_EQ(StrictJSON::optionalMember(object, "absent"), nullptr);
    EXPECT_EQ(StrictJSON::parsedText(json("7"), "digit", digit), 7);
}
