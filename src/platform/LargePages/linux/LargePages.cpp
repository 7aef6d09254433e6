#include "platform/LargePages/LargePages.hpp"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vorlo::LargePages {

namespace {

// The transparent large page of x86-64 and most arm64 kernels.
constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;

constexpr int kMmapThreshold = 32 << 20;
constexpr int kTrimThreshold = 64 << 20;

// What glibc reads from the environment only as a program starts: its heaps
// advised for large pages, and each thread's heap made writable whole when
// it is made (growing it a page at a time would leave every large page at
// its edge split into small ones).
constexpr const char* kTunablesVariable = "GLIBC_TUNABLES";
constexpr const char* kLargePageTunables = "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864";
// Set only for the run started again: the caller's own GLIBC_TUNABLES, after
// a "=" (so that an empty value and none differ), or nothing when it had none.
constexpr const char* kCallerTunablesVariable = "GLIMBROOK_CALLER_TUNABLES";

// Puts the caller's GLIBC_TUNABLES back: "=" and its value, or "" for none.
void restoreCallerTunables(const std::string& caller) {
    if (caller.empty()) {
        ::unsetenv(kTunablesVariable);
    } else {
        ::setenv(kTunablesVariable, caller.c_str() + 1, 1);
    }
    ::unsetenv(kCallerTunablesVariable);
}

}  // namespace

void restartWithLargePageHeaps(char* argv[]) {
    if (const char* caller = std::getenv(kCallerTunablesVariable)) {
        // The run started again: the programs it starts see what the caller set.
        restoreCallerTunables(caller);
        return;
    }
    const char* current = std::getenv(kTunablesVariable);
    const std::string caller = current != nullptr ? std::string("=") + current : std::string();
    std::string tunables = kLargePageTunables;
    if (current != nullptr && *current != '\0') {
        // Read in order: what the caller set itself wins.
        tunables += std::string(":") + current;
    }
    if (::setenv(kCallerTunablesVariable, caller.c_str(), 1) != 0 ||
        ::setenv(kTunablesVariable, tunables.c_str(), 1) != 0) {
        restoreCallerTunables(caller);
        return;
    }
    // By its own name, which the process keeps (as "exe" it would be listed
    // under another name); a program replaced since it started is not run.
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (!failed) {
        ::execv(program.c_str(), argv);
    }
    // Not started again: this run goes on as it was started.
    restoreCallerTunables(caller);
}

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

void configureHeap() {
#ifdef M_MMAP_THRESHOLD
    ::mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    ::mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

}  // namespace vorlo::LargePages
