#pragma once

#include <cstddef>

// Large buffers that are filled once, right after they are allocated (a
// document's index, a list of many rows), cost a page fault per page on
// first touch; on some machines (virtual ones above all) that is most of the
// cost of filling them. Backing such a buffer with large pages takes a few
// faults instead of thousands.
namespace vorlo::LargePages {

// Advises the system to back the whole large pages inside `bytes` bytes at
// `data` with large pages. Advice only: where the system has none, or the
// buffer is too small to hold one, nothing changes. Call it before the
// buffer is written.
void advise(const void* data, std::size_t bytes);

}  // namespace vorlo::LargePages
