#pragma once

#include <string>
#include <vector>

namespace vorlo {

// A launch that asks for an outside action (`--intent …`, `--list-apps`):
// the installed apps are listed at once; an action goes to the running app
// (started when none runs), whose answer is printed and becomes this
// process's exit status.
namespace IntentClient {

int run(const std::vector<std::string>& arguments);

}  // namespace IntentClient
}  // namespace vorlo
