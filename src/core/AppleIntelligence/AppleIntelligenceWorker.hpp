#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The app's side of the asset worker: runs the worker executable for one
// request and turns whatever happens into one outcome. Never fails.
namespace vorlo::AppleIntelligenceWorker {

struct Outcome {
    // The worker replied with "ok": true.
    bool ok = false;
    // The reply's "result" object; empty when there is none.
    nlohmann::json result = nlohmann::json::object();
    // The reply's "error" text, or the client's own failure text.
    std::optional<std::string> error;

    // `error`, or "no reason given".
    std::string problem() const;
};

// Contents/MacOS/local.glimbrook.vavez.orvell.assetworker of the app bundle.
std::string executablePath();

// Runs `operation` with `payload` and waits at most `timeout` + 10 seconds.
// Blocks while the worker runs: call it off the main actor.
Outcome run(const std::string& operation, const nlohmann::json& payload, double timeout,
            const std::string& executable = executablePath());

// The outcome of a finished run's standard output and exit status.
Outcome parseReply(const std::string& output, int status);

}  // namespace vorlo::AppleIntelligenceWorker
