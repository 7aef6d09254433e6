#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Utilities/FileURL.hpp"

namespace vorlo {
namespace {

// Escapes at the start, the end and between plain runs; each URL reads back
// as its path.
TEST(FileURL, EscapesEveryByteOutsideThePathCharacters) {
    struct Case {
        std::string path;
        std::string url;
    };
    const std::vector<Case> cases = {
        {"/", "file:///"},
        {"/a b/", "file:///a%20b/"},
        {"/ x ", "file:///%20x%20"},
        {"/caf\xC3\xA9", "file:///caf%C3%A9"},
        {"/%#?\"\\", "file:///%25%23%3F%22%5C"},
        {"/a-._~!$&'()*+,;=:@Z9", "file:///a-._~!$&'()*+,;=:@Z9"},
        {"/tab\there\x7F", "file:///tab%09here%7F"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileURL::string(c.path), c.url);
        std::string appended = "before:";
        FileURL::append(appended, c.path);
        EXPECT_EQ(appended, "before:" + c.url);
        EXPECT_EQ(FileURL::path(c.url), c.path);
    }
}

}  // namespace
}  // namespace vorlo
