#pragma once

#include <map>
#include <string>

namespace vorlo {

// This process's environment variables, name -> value, read afresh.
std::map<std::string, std::string> currentProcessEnvironment();

}  // namespace vorlo
