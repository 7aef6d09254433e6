#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

#include "platform/PropertyList/PropertyList.hpp"
#include "support/PropertyListFixture.hpp"

using vorlo::testing::TempDir;

namespace {

constexpr const char* kGoodList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
    "<key>CFBundleIdentifier</key><string>com.example.good</string></dict></plist>";

// A binary list of a few kilobytes whose array names one long string from
// every slot: decoded in full it would be `references` copies of it.
std::string inflatingBinaryList(std::uint16_t references, std::uint16_t stringBytes) {
    std::string list = "bplist00";
    auto bigEndian16 = [&list](std::uint16_t value) {
        list += static_cast<char>(value >> 8);
        list += static_cast<char>(value & 0xff);
    };
    const std::uint64_t arrayOffset = list.size();
    list += '\xaf';  // an array whose count follows as an integer
    list += '\x11';  // a two-byte integer
    bigEndian16(references);
    list.append(references, '\x01');  // every slot: object 1
    const std::uint64_t stringOffset = list.size();
    list += '\x5f';  // an ASCII string whose length follows
    list += '\x11';
    bigEndian16(stringBytes);
    list.append(stringBytes, 'x');
    const std::uint64_t tableOffset = list.size();
    for (std::uint64_t offset : {arrayOffset, stringOffset}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            list += static_cast<char>((offset >> shift) & 0xff);
        }
    }
    // The trailer: 5 unused bytes, the sort version, the offset and reference
    // sizes, then the object count, the top object and the table's offset.
    list.append(6, '\0');
    list += '\x04';
    list += '\x01';
    for (std::uint64_t field : {std::uint64_t{2}, std::uint64_t{0}, tableOffset}) {
        for (int shift = 56; shift >= 0; shift -= 8) {
            list += static_cast<char>((field >> shift) & 0xff);
        }
    }
    return list;
}

// The most memory this process has held since the mark was reset, in KiB.
long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A reader that answers {"ok": true} to every list, except that it never
// answers a list holding "slow". (A request is its length as 8 bytes in the
// machine's order, then the list; `head -c` reads no more than it is asked.)
std::string slowForSomeListsReader(const TempDir& dir) {
    return dir.writeScript("slow-reader", R"sh(while :; do
  length=$(head -c 8 | od -An -t u8 | tr -d ' ')
  [ -n "$length" ] || exit 0
  case "$(head -c "$length" | tr -d '\000')" in
    *slow*) exec sleep 60 ;;
  esac
  printf '\000\005\000\000\000\000\000\000\000\241\142ok\365'
done)sh");
}

}  // namespace

TEST(PropertyList, AListThatInflatesPastTheDecodedCapIsRefusedWithinAMemoryBound) {
    // 8,000 references to one 32 KiB string: 40 KiB of list, 250 MiB of value.
    const std::string hostile = inflatingBinaryList(8000, 32768);
    ASSERT_LT(hostile.size(), 64u * 1024);
    // The same shape within the cap still reads.
    const auto modest = vorlo::PropertyList::parse(inflatingBinaryList(16, 1024));
    ASSERT_TRUE(modest.has_value());
    ASSERT_EQ(modest->size(), 16u);
    EXPECT_EQ((*modest)[15].get<std::string>().size(), 1024u);

    resetPeakResident();
    const long before = peakResidentKiB();
    ASSERT_GT(before, 0);
    EXPECT_FALSE(vorlo::PropertyList::parse(hostile).has_value());
    EXPECT_LT(peakResidentKiB() - before, 32 * 1024) << "KiB more at the peak";
    EXPECT_TRUE(vorlo::PropertyList::parse(kGoodList).has_value());
}

TEST(PropertyList, ASlowListDoesNotDelayAListReadBesideIt) {
    TempDir dir;
    vorlo::PropertyList::setReaderPathForTesting(slowForSomeListsReader(dir));
    auto slow = std::async(std::launch::async, [] {
        return vorlo::PropertyList::parse("<plist><string>slow</string></plist>");
    });
    // Let the slow list reach its reader first.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto started = std::chrono::steady_clock::now();
    const auto good = vorlo::PropertyList::parse(kGoodList);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ((*good)["ok"], true);
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_EQ(slow.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the slow list was still waiting while the good one was read";
    // The slow list times out and reads as nothing; its reader is replaced.
    EXPECT_FALSE(slow.get().has_value());
    EXPECT_TRUE(vorlo::PropertyList::parse(kGoodList).has_value());
    vorlo::PropertyList::setReaderPathForTesting(std::nullopt);
    EXPECT_TRUE(vorlo::PropertyList::parse(kGoodList).has_value());
}

TEST(PropertyList, ReadsXMLAndBinaryFormsAlike) {
    TempDir dir;
    const nlohmann::json value = {
        {"Label", "com.example.agent"},
        {"ProgramArguments", {"/bin/sh", "-c", "run"}},
        {"RunAtLoad", true},
        {"StartInterval", 300},
        {"Nested", {{"Ratio", 0.5}}},
    };
    for (bool binary : {false, true}) {
        const auto path =
            vorlo::testing::writePropertyList(dir, binary ? "b.plist" : "x.plist", value, binary);
        const auto read = vorlo::PropertyList::read(path);
        ASSERT_TRUE(read.has_value()) << binary;
        EXPECT_EQ((*read)["Label"], "com.example.agent");
        EXPECT_EQ((*read)["ProgramArguments"], nlohmann::json({"/bin/sh", "-c", "run"}));
        EXPECT_EQ((*read)["RunAtLoad"], true);
        EXPECT_EQ((*read)["StartInterval"], 300);
        EXPECT_DOUBLE_EQ((*read)["Nested"]["Ratio"].get<double>(), 0.5);
    }
}

TEST(PropertyList, UnreadableOrForeignFilesGiveNothing) {
    TempDir dir;
    EXPECT_FALSE(vorlo::PropertyList::read(dir / "missing.plist").has_value());
    EXPECT_FALSE(vorlo::PropertyList::read(dir.writeFile("empty.plist", "")).has_value());
    EXPECT_FALSE(vorlo::PropertyList::read(dir.writeFile("text.plist", "not a plist")).has_value());
    EXPECT_FALSE(vorlo::PropertyList::read(dir.makeDir("folder.plist")).has_value());
    EXPECT_FALSE(vorlo::PropertyList::parse("bplist00garbage").has_value());
}

TEST(PropertyList, DeepNestingIsCutOffInsteadOfExhaustingTheStack) {
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)";
    for (int i = 0; i < 200; ++i) {
        xml += "<array>";
    }
    xml += "<string>deep</string>";
    for (int i = 0; i < 200; ++i) {
        xml += "</array>";
    }
    xml += "</plist>";
    const auto value = vorlo::PropertyList::parse(xml);
    if (!value) {
        GTEST_SKIP() << "this libplist refuses such nesting itself";
    }
    const nlohmann::json* node = &*value;
    int depth = 0;
    while (node->is_array() && !node->empty()) {
        node = &(*node)[0];
        ++depth;
    }
    EXPECT_TRUE(node->is_null());
    EXPECT_EQ(depth, 129);
}

TEST(PropertyList, ListsThatCrashTheParserReadAsNothingAndTheNextListStillReads) {
    // NUL inside XML and binary strings and keys (the parser asserts), and
    // nesting deep enough to overflow its recursion, XML and binary.
    const std::filesystem::path folder =
        std::string(GLIMBROOK_SOURCE_DIR) + "/fuzz/reproducers/PropertyList";
    std::vector<std::filesystem::path> lists;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        lists.push_back(entry.path());
    }
    ASSERT_GE(lists.size(), 5u);
    for (const auto& list : lists) {
        EXPECT_FALSE(vorlo::PropertyList::read(list.string()).has_value()) << list;
        const auto good = vorlo::PropertyList::parse(kGoodList);
        ASSERT_TRUE(good.has_value()) << "after " << list;
        EXPECT_EQ(vorlo::PropertyList::string(*good, "CFBundleIdentifier"), "com.example.good");
    }
    // The 35-byte case, from memory.
    EXPECT_FALSE(
        vorlo::PropertyList::parse(std::string_view("<plist><string>a\0b</string></plist>", 35))
            .has_value());
    EXPECT_TRUE(vorlo::PropertyList::parse(kGoodList).has_value());
}

TEST(PropertyList, DatesReadAsTaggedSecondsAndOtherValuesAreNoDates) {
    const auto value = vorlo::PropertyList::parse(
        "<plist version=\"1.0\"><dict><key>when</key><date>2024-05-01T10:00:00Z</date>"
        "<key>real</key><real>1714557600</real><key>text</key><string>x</string></dict></plist>");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(vorlo::PropertyList::dateSeconds((*value)["when"]), 1714557600.0);
    EXPECT_FALSE(vorlo::PropertyList::dateSeconds((*value)["real"]).has_value());
    EXPECT_FALSE(vorlo::PropertyList::dateSeconds((*value)["text"]).has_value());
    EXPECT_FALSE(vorlo::PropertyList::string(*value, "when").has_value());
    EXPECT_FALSE(vorlo::PropertyList::string((*value)["text"], "x").has_value());
}

TEST(PropertyList, AReaderThatIsMissingDiesOrAnswersNonsenseGivesNothing) {
    TempDir dir;
    const std::vector<std::string> readers = {
        dir / "missing",
        dir.writeScript("exits", "exit 0"),
        // An answer longer than any list could give.
        dir.writeScript("too-long",
                        "printf '\\000\\377\\377\\377\\377\\377\\377\\377\\377'; exec sleep 5"),
        // A one-byte answer that is no value.
        dir.writeScript(
            "not-a-value",
            "printf '\\000\\001\\000\\000\\000\\000\\000\\000\\000\\377'; exec sleep 5"),
    };
    for (const auto& reader : readers) {
        vorlo::PropertyList::setReaderPathForTesting(reader);
        EXPECT_FALSE(vorlo::PropertyList::parse(kGoodList).has_value()) << reader;
    }
    vorlo::PropertyList::setReaderPathForTesting(std::nullopt);
    EXPECT_TRUE(vorlo::PropertyList::parse(kGoodList).has_value());
}

TEST(PropertyList, ThreadsShareTheReadersAndEachGetsItsOwnList) {
    std::vector<std::thread> threads;
    std::vector<int> correct(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &correct] {
            for (int i = 0; i < 20; ++i) {
                const std::string id = "com.example." + std::to_string(t) + "." + std::to_string(i);
                const auto value = vorlo::PropertyList::parse("<plist><dict><key>id</key><string>" +
                                                              id + "</string></dict></plist>");
                correct[t] += value && vorlo::PropertyList::string(*value, "id") == id ? 1 : 0;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(correct, std::vector<int>(8, 20));
}
