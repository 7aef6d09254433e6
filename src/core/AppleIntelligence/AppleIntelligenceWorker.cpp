#include "core/AppleIntelligence/AppleIntelligenceWorker.hpp"

#include <unistd.h>

#include <cmath>

#include "core/Utilities/ProcessRunner.hpp"
#include "core/Utilities/TextLines.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"

namespace vorlo::AppleIntelligenceWorker {

namespace {

Outcome failure(std::string text) {
    return {false, nlohmann::json::object(), std::move(text)};
}

}  // namespace

std::string Outcome::problem() const {
    return error ? *error : Bundle::localizedString("no reason given");
}

std::string executablePath() {
    return Bundle::contentsDirectory() + "/MacOS/local.glimbrook.vavez.orvell.assetworker";
}

Outcome run(const std::string& operation, const nlohmann::json& payload, double timeout,
            const std::string& executable) {
    if (::access(executable.c_str(), X_OK) != 0) {
        return failure(Bundle::localizedString("Glimbrook's asset worker is missing from the app"));
    }
    std::string text;
    try {
        text = payload.dump();
    } catch (const nlohmann::json::exception&) {
        return failure(Bundle::localizedString("request could not be encoded"));
    }
    const auto output = ProcessRunner::run(executable, {operation, text}, timeout + 10);
    if (!output) {
        return failure(Bundle::localizedString("Glimbrook's asset worker could not be started"));
    }
    if (output->timedOut) {
        const auto seconds = static_cast<long long>(std::floor(timeout));
        return failure(
            Bundle::localizedFormat("No answer in %lld seconds", {std::to_string(seconds)}));
    }
    return parseReply(output->stdout_, output->status);
}

Outcome parseReply(const std::string& output, int status) {
    const auto reply = isValidUTF8(output) ? BoundedJSON::parse(output) : std::nullopt;
    if (!reply || !reply->is_object()) {
        return failure(Bundle::localizedFormat(
            "The asset service call stopped without an answer (status %lld)",
            {std::to_string(status)}));
    }
    Outcome outcome;
    if (const auto ok = reply->find("ok"); ok != reply->end() && ok->is_boolean()) {
        outcome.ok = ok->get<bool>();
    }
    if (const auto result = reply->find("result"); result != reply->end() && result->is_object()) {
        outcome.result = *result;
    }
    if (const auto error = reply->find("error"); error != reply->end() && error->is_string()) {
        outcome.error = error->get<std::string>();
    }
    return outcome;
}

}  // namespace vorlo::AppleIntelligenceWorker
