#pragma once

#include <cstddef>
#include <string_view>

namespace vorlo {

// The first byte at or after `from` that JSON text cannot carry as it stands
// inside a string: a control character, '"' or '\', or, unless
// `highBytesArePlain` (the text was found to be UTF-8 already), a byte above
// 0x7F; the size of `text` when there is none. Reads eight bytes at a time,
// since most strings hold none.
std::size_t nextJSONStringStop(std::string_view text, std::size_t from, bool highBytesArePlain);

}  // namespace vorlo
