#include "platform/LargePages/LargePages.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace vorlo::LargePages {

namespace {

// The transparent large page of x86-64 and most arm64 kernels.
constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;

}  // namespace

void advise(const void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kLargePage - 1);
    if (data == nullptr || end <= first) {
        return;
    }
    // Whole pages inside the buffer only: nothing beyond it is touched.
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace vorlo::LargePages
