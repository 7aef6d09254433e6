#pragma once

#include <string>
#include <vector>

namespace vorlo {

// One row the developer scan turns into a developer-tool row: a label and the
// folders or files it covers (standardized paths).
struct ToolDefinition {
    std::string label;
    std::vector<std::string> paths;

    friend bool operator==(const ToolDefinition&, const ToolDefinition&) = default;
};

}  // namespace vorlo
