#pragma once

#include <exception>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/AssetCatalog/AssetCatalog.hpp"

// The asset worker: one operation per run, named by the first argument with a
// JSON object as the second, answered with exactly one JSON object on standard
// output ({"ok": true, "result": ...} or {"ok": false, "error": ...}) and exit
// status 0 whatever the answer.
namespace vorlo::VorloAssetWorkerMain {

// Runs the command line (without the program path) and answers the reply text.
std::string main(const std::vector<std::string>& arguments, AssetCatalog& catalog);
// The process's run over `catalog`: its reply on standard output, and the
// exit status (0 after every reply).
int run(int argc, char* argv[], AssetCatalog& catalog);
// The result object of one operation; throws the call's failure.
nlohmann::json perform(const std::string& op, const nlohmann::json& payload, AssetCatalog& catalog);
// The non-empty text under `key`; throws "worker input has no <key>" otherwise.
std::string string(const nlohmann::json& payload, const std::string& key);
// The reply's text, with the fixed failure text when it cannot be written.
std::string reply(const nlohmann::json& object);
nlohmann::json jsonSafe(const nlohmann::json& value);
// The error text of a reply.
std::string describe(const std::exception_ptr& error);

}  // namespace vorlo::VorloAssetWorkerMain
