/*
 * Runs the asset worker as a separate process and checks the JSON reply it prints, for malformed
 * requests, for answers from a fake catalogue and for service failures. runWorker sets up the
 * environment, picks the executable and parses the output. Each call starts a new process, so what
 * carries over between calls lies in files: the catalogue goes in through the test's temporary
 * folder, and the messages sent come back through a log there, read after the last call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Utilities/ProcessRunner.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

// The bundle's worker, and its test variant that answers from a fake catalogue.
const std::string bundleWorker =
    std::string(GLIMBROOK_BUNDLE_DIR) + "/Contents/MacOS/local.glimbrook.vavez.orvell.assetworker";
const std::string fakeCatalogueWorker = GLIMBROOK_TEST_ASSET_WORKER;

// When the run yields no output, status stays -1 and json stays null, so a worker that could not
// be run fails the tests' comparisons.
struct Reply {
    int status = -1;
    std::string text;
    nlohmann::json json;
};

// Runs the bundle's worker; with `fake`, the test variant in a hosted run over
// that fake catalogue (or `worker`, so named).
Reply runWorker(const std::vector<std::string>& arguments,
                const std::optional<nlohmann::json>& fake = std::nullopt,
                const testing::TempDir* dir = nullptr, const std::string* worker = nullptr) {
    auto environment = ProcessRunner::processEnvironment();
    // The environment is inherited from the test program, so both variables are removed first;
    // otherwise a value set outside could reach a run that is meant to have no fake.
    environment.erase("XCTestSessionIdentifier");
    environment.erase("GLIMBROOK_FAKE_ASSET_CATALOG");
    if (fake) {
        // A caller that passes `fake` must pass `dir` as well, and the folder must last until the
        // worker has read the file.
        const auto path = dir->writeFile("catalogue.json", fake->dump());
        environment["XCTestSessionIdentifier"] = "worker-test";
        environment["GLIMBROOK_FAKE_ASSET_CATALOG"] = path;
    }
    // A worker passed in wins over this choice, which lets a test give the bundle's worker the
    // fake's environment.
    if (worker == nullptr) {
        worker = fake ? &fakeCatalogueWorker : &bundleWorker;
    }
    const auto output = ProcessRunner::run(*worker, arguments, 30, environment);
    Reply reply;
    if (output) {
        reply.status = output->status;
        reply.text = output->stdout_;
        // With exceptions turned off, output that is not JSON becomes a discarded value, which is
        // no object and equals no expected reply.
        reply.json = nlohmann::json::parse(reply.text, nullptr, false);
    }
    return reply;
}

// A fake catalogue that knows the visual model set and logs what it is sent.
nlohmann::json visualSetCatalogue(const std::string& log) {
    const std::string visual = "com.apple.MobileAsset.UAF.FM.Visual";
    // nlohmann reads a list of pairs that start with a string as an object, so the inner braces
    // map the set's name to an asset type of the same name.
    return {{"assetTypes", {{visual, visual}}}, {"log", log}};
}

// Malformed input of every kind ends in the error reply and status 0.
TEST(AssetWorkerTest, MalformedInputGetsItsErrorReplyNeverACrash) {
    // Unclosed arrays nested 100,000 deep are both invalid and a strain on a parser that recurses.
    const std::string huge(100'000, '[');
    // Linux allows a single argument at most 128 KiB (131,072 bytes) with the usual 4 KiB pages.
    // Both long strings stay below that, since a longer one would keep the worker from starting.
    const std::string hugeName(120'000, 'x');
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // The expected texts also pin finer rules. "Load" is unknown although "load" is an op, so case
    // matters; one empty name in ["a",""] refuses the whole reset instead of resetting "a" alone;
    // and a names list holding just a number counts as no names.
    const std::vector<Case> cases = {
        {{}, "no op"},
        {{"asset-type"}, "worker input has no assetSet"},
        {{"asset-type", "{not json"}, "worker input has no assetSet"},
        {{"asset-type", R"([{"assetSet":"x"}])"}, "worker input has no assetSet"},
        {{"asset-type", R"({"assetSet":42})"}, "worker input has no assetSet"},
        {{"asset-type", R"({"assetSet":""})"}, "worker input has no assetSet"},
        {{"asset-type", huge}, "worker input has no assetSet"},
        {{"Load", "{}"}, "unknown op Load"},
        {{"frobnicate"}, "unknown op frobnicate"},
        {{hugeName, "{}"}, "unknown op " + hugeName},
        {{"reset", R"({"assetSets":["a",""]})"}, "refusing a reset with no asset sets"},
        {{"reset", R"({"assetSets":[]})"}, "refusing a reset with no asset sets"},
        {{"reset", R"({"assetSets":"a"})"}, "refusing a reset with no asset sets"},
        {{"unsubscribe", R"({})"}, "worker input has no subscriber"},
        {{"unsubscribe", R"({"subscriber":"s","names":[1]})"}, "no subscription names"},
        {{"subscribe", R"({"subscriber":"s","subscriptions":[]})"}, "no subscriptions"},
        // Well-formed requests reach the framework, which this system does not have.
        {{"load"}, "UnifiedAssetFramework is missing on this macOS"},
        {{"asset-type", R"({"assetSet":"com.apple.modelcatalog"})"},
         "UnifiedAssetFramework is missing on this macOS"},
    };
    for (const auto& c : cases) {
        const auto reply = runWorker(c.arguments);
        // The label and the reply text below are cut short because the case with the huge name
        // would otherwise put over 100,000 characters in a failure message.
        const std::string label = c.arguments.empty() ? "(none)" : c.arguments[0].substr(0, 20);
        EXPECT_EQ(reply.status, 0) << label;
        ASSERT_TRUE(reply.json.is_object()) << label << ": " << reply.text.substr(0, 200);
        EXPECT_EQ(reply.json, (nlohmann::json{{"ok", false}, {"error", c.error}})) << label;
    }
    // Compares the raw text, which parsing would hide: the compact form with its keys in sorted
    // order.
    EXPECT_EQ(runWorker({}).text, R"({"error":"no op","ok":false})");
}

// All five calls share one log, yet two messages are expected in it: the lookups and the refused
// subscribe must send nothing.
TEST(AssetWorkerTest, AnswersFromTheCatalogueAndSendsTheServiceItsMessages) {
    testing::TempDir dir;
    const std::string log = dir / "sent.jsonl";
    const nlohmann::json fake = visualSetCatalogue(log);
    auto reply = runWorker({"asset-type", R"({"assetSet":"com.apple.MobileAsset.UAF.FM.Visual"})"},
                           fake, &dir);
    EXPECT_EQ(reply.json,
              (nlohmann::json{{"ok", true},
                              {"result", {{"assetType", "com.apple.MobileAsset.UAF.FM.Visual"}}}}));
    // A set the catalogue does not know is a successful answer with a null type, not an error.
    reply = runWorker({"asset-type", R"({"assetSet":"unknown"})"}, fake, &dir);
    EXPECT_EQ(reply.json, (nlohmann::json{{"ok", true}, {"result", {{"assetType", nullptr}}}}));

    // An empty subscription name is accepted and sent on, unlike an empty asset set name in a
    // reset.
    reply = runWorker({"unsubscribe", R"({"subscriber":"s","names":[""]})"}, fake, &dir);
    EXPECT_EQ(reply.json, (nlohmann::json{{"ok", true}, {"result", {{"unsubscribed", {""}}}}}));
    reply = runWorker({"subscribe", R"({"subscriber":"s","subscriptions":[{"name":"a",
        "usageAliases":{"k":1},"assetSetUsages":{"set":{"u":"ENABLED"}}}]})"},
                      fake, &dir);
    EXPECT_EQ(reply.json, (nlohmann::json{{"ok", true}, {"result", {{"subscribed", {"a"}}}}}));

    // An element without a name stops the request before anything is sent.
    reply = runWorker({"subscribe", R"({"subscriber":"s","subscriptions":[{"name":"a"},{}]})"},
                      fake, &dir);
    EXPECT_EQ(reply.json, (nlohmann::json{{"ok", false}, {"error", "worker input has no name"}}));

    std::ifstream sent(log);
    std::string line;
    std::vector<nlohmann::json> messages;
    while (std::getline(sent, line)) {
        messages.push_back(nlohmann::json::parse(line));
    }
    // Has to be an ASSERT, as the checks below index the vector and would read past its end if a
    // message were missing.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], (nlohmann::json{{"Operation", "Unsubscribe"},
                                           {"Subscriber", "s"},
                                           {"Subscriptions", {""}},
                                           {"UserInitiated", true}}));
    // The request gave the alias "k" the number 1, and the message must carry no alias at all. The
    // usage "ENABLED" does arrive, under assetSets instead of the request's assetSetUsages.
    EXPECT_EQ(messages[1]["Subscriptions"][0]["usageAliases"], nlohmann::json::object());
    EXPECT_EQ(messages[1]["Subscriptions"][0]["assetSets"],
              (nlohmann::json{{"set", {{"u", "ENABLED"}}}}));
}

TEST(AssetWorkerTest, ServiceErrorsAndSilenceBecomeTheirTexts) {
    testing::TempDir dir;
    // Errors are keyed by operation and asset set, silence by operation and rejection by
    // subscription name, so one catalogue serves all the failures below.
    const nlohmann::json fake = {
        {"errors",
         {{"ResetAssetSets:busy",
           {{"domain", "UAFErrorDomain"},
            {"code", 7},
            {"description", "Asset set has current locks"},
            {"failureReason", "in use"},
            {"userInfo", nlohmann::json::array({nlohmann::json::array({"Set", "busy"})})}}},
          {"ResetAssetSets:plain", {{"domain", "D"}, {"code", 1}, {"description", "no"}}}}},
        {"noReply", {"Subscribe"}},
        {"rejected", {"bad"}}};
    auto reply = runWorker({"reset", R"({"assetSets":["busy"]})"}, fake, &dir);
    // The text is built as domain, code and description, then the failure reason and each userInfo
    // pair after a semicolon.
    EXPECT_EQ(reply.json["error"],
              "UAFErrorDomain 7: Asset set has current locks; in use; Set: busy");
    reply = runWorker({"reset", R"({"assetSets":["plain"]})"}, fake, &dir);
    // Without a reason or userInfo the text ends at the description, with no separator left over.
    EXPECT_EQ(reply.json["error"], "D 1: no");
    reply = runWorker({"reset", R"({"assetSets":["fine"]})"}, fake, &dir);
    EXPECT_EQ(reply.json, (nlohmann::json{{"ok", true}, {"result", {{"reset", {"fine"}}}}}));
    reply = runWorker({"subscribe", R"({"subscriber":"s","subscriptions":[{"name":"a"}]})"}, fake,
                      &dir);
    EXPECT_EQ(reply.json["error"],
              "no reply from com.apple.siri.uaf.subscription.service in 60 seconds; the request "
              "may still have run");
    // Subscribe is also listed under noReply, so getting this text shows that a rejection is
    // reported ahead of the missing reply.
    reply = runWorker({"subscribe", R"({"subscriber":"s","subscriptions":[{"name":"bad"}]})"}, fake,
                      &dir);
    EXPECT_EQ(reply.json["error"], "macOS rejected the subscription bad");
    // Outside a hosted run the fake is never used.
    reply = runWorker({"load"});
    EXPECT_EQ(reply.json["error"], "UnifiedAssetFramework is missing on this macOS");
}

// The bundle's worker has no fake catalogue: in a hosted run that names one it
// still asks the system's, and the fake never hears of it.
TEST(AssetWorkerTest, TheBundlesWorkerReadsNoFakeCatalogue) {
    testing::TempDir dir;
    const std::string log = dir / "sent.jsonl";
    const nlohmann::json fake = visualSetCatalogue(log);
    // The fake's worker answers these same two requests with success in an earlier test, so the
    // executable alone makes the difference. The unsubscribe matters most for the log, since a
    // lookup writes nothing to it.
    for (const auto& [op, payload] : std::vector<std::pair<std::string, std::string>>{
             {"asset-type", R"({"assetSet":"com.apple.MobileAsset.UAF.FM.Visual"})"},
             {"unsubscribe", R"({"subscriber":"s","names":[""]})"}}) {
        const auto reply = runWorker({op, payload}, fake, &dir, &bundleWorker);
        EXPECT_EQ(reply.status, 0) << op;
        EXPECT_EQ(reply.json,
                  (nlohmann::json{{"ok", false},
                                  {"error", "UnifiedAssetFramework is missing on this macOS"}}))
            << op;
    }
    // The folder is new for this test, so a log found here could only come from these runs.
    EXPECT_FALSE(std::filesystem::exists(log));
}

}  // namespace
}  // namespace vorlo
