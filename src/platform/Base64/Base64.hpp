#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Binary data as text (the standard alphabet, padded with "="), for the files
// and lines that carry bytes inside text.
namespace vorlo::Base64 {

std::string encode(const std::vector<std::uint8_t>& bytes);

// The bytes of `text`; nothing when it holds a character outside the
// alphabet. Reading stops at the first "=".
std::optional<std::vector<std::uint8_t>> decode(const std::string& text);

}  // namespace vorlo::Base64
