#include "core/LargeFiles/IdenticalContent.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/Sha256/Sha256.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::TempDir;

namespace {

// Bytes that differ from chunk to chunk, as real files do.
std::string noise(std::size_t size) {
    std::mt19937_64 random(size);
    std::string text(size, '\0');
    for (auto& c : text) {
        c = static_cast<char>(random());
    }
    return text;
}

// A content of a case: how many files hold it, and the one byte (if any)
// where it differs from the case's base, by how much.
struct Variant {
    int copies;
    std::size_t at = std::string::npos;
    int change = 1;
};

}  // namespace

// Files of one size split into one set per content wherever they differ (in
// the first chunk, a later one or the last), each set named by the SHA-256
// of its content; as many files as the budget shortens the chunks for, and
// more than are kept open, are compared whole all the same.
TEST(IdenticalContent, FilesSplitIntoOneSetPerContentNamedByItsDigest) {
    struct Case {
        const char* what;
        std::size_t size;
        std::vector<Variant> variants;
    };
    constexpr std::size_t MiB = 1'048'576;
    const Case cases[] = {
        {"few files, several chunks",
         2 * MiB + 10,
         {{3},
          {2, MiB + MiB / 2},
          {1, MiB + MiB / 2, 2},
          {2, 10},
          {1, 2 * MiB + 5},
          {2, 2 * MiB + 5, 2}}},
        {"more files than are kept open",
         600'000,
         {{20}, {12, 500'000}, {1, 200'000, 1}, {1, 200'000, 2}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string base = noise(c.size);
        std::vector<std::string> paths;
        std::vector<IdenticalContent::Set> expected;
        for (const Variant& variant : c.variants) {
            std::string text = base;
            if (variant.at != std::string::npos) {
                text[variant.at] = static_cast<char>(text[variant.at] + variant.change);
            }
            IdenticalContent::Set set{{}, Sha256::hex(Sha256::of(text))};
            for (int copy = 0; copy < variant.copies; ++copy) {
                set.members.push_back(paths.size());
                paths.push_back(dir.writeFile("f" + std::to_string(n++), text));
            }
            if (variant.copies >= 2) {
                expected.push_back(set);
            }
        }
        std::vector<const std::string*> given;
        for (const auto& path : paths) {
            given.push_back(&path);
        }
        const auto sets = IdenticalContent::sets(given, static_cast<std::int64_t>(c.size), {});
        ASSERT_EQ(sets.size(), expected.size());
        for (std::size_t i = 0; i < sets.size(); ++i) {
            EXPECT_EQ(sets[i].members, expected[i].members) << i;
            EXPECT_EQ(sets[i].digest, expected[i].digest) << i;
        }
    }
}

// Only files of exactly the size take part: one that grew or shrank since
// its size was read, or cannot be read, drops out, and the others still
// form their set.
TEST(IdenticalContent, AFileOfAnotherSizeOrUnreadableDropsOut) {
    TempDir dir;
    const std::string text = noise(100);
    const std::vector<std::string> paths = {
        dir.writeFile("longer", text + "x"), dir.writeFile("a", text),
        dir.writeFile("shorter", text.substr(0, 99)), dir / "missing", dir.writeFile("b", text)};
    std::vector<const std::string*> given;
    for (const auto& path : paths) {
        given.push_back(&path);
    }
    const auto sets = IdenticalContent::sets(given, 100, {});
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].members, (std::vector<std::size_t>{1, 4}));
    EXPECT_EQ(sets[0].digest, Sha256::hex(Sha256::of(text)));

    std::stop_source stop;
    stop.request_stop();
    EXPECT_TRUE(IdenticalContent::sets(given, 100, stop.get_token()).empty());
}
