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

// Sets the process's memory allocator to serve blocks up to 32 MiB from its
// own heaps and to keep up to 64 MiB of freed memory at a heap's end for
// reuse, so that the large row lists of each save and restore reuse memory
// already filled instead of mapping fresh memory every time: where glibc's
// own thresholds come by themselves once blocks that large were freed, set
// from the start. Called once at start, before any thread is started.
void configureHeap();

}  // namespace vorlo::LargePages
