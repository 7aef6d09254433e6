#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorlo {

// A localised text about a number of things: `one` when there is exactly one
// ("%@, 1 item"), `many` otherwise ("%@, %lld items"). The arguments fill both
// formats alike: a `one` that leaves out a leading count names the later
// arguments by position ("1 item · %2$@").
std::string countedText(std::int64_t count, const char* one, const char* many,
                        const std::vector<std::string>& arguments);

}  // namespace vorlo
