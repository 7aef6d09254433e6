// Starts itself again with large-page heaps, then prints what the run that
// goes on sees, one line each: its process name, the size of a new thread's writable heap, the
// GLIBC_TUNABLES the programs it starts would get (or "(none)"), whether the
// restart's own marker is still set, and its arguments.
// Usage: LargePagesTool [ARGUMENT...]
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/LargePages/LargePages.hpp"

namespace {

// A sanitizer's allocator takes no glibc settings.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kGlibcAllocator = false;
#else
constexpr bool kGlibcAllocator = true;
#endif

// The size in MiB of the writable mapping that holds a block a new thread
// takes first, from its own heap: glibc makes a thread's heap writable whole
// only when told to keep 64 MiB spare, which it reads only as a program starts.
long threadHeapMiB() {
    std::uintptr_t block = 0;
    std::thread([&block] {
        void* taken = std::malloc(64);
        block = reinterpret_cast<std::uintptr_t>(taken);
        std::free(taken);
    }).join();
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char permissions[5] = {};
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %4s", &start, &end, permissions) ==
                3 &&
            start <= block && block < end) {
            return static_cast<long>((end - start) >> 20);
        }
    }
    return -1;
}

}  // namespace
int main(int argc, char* argv[]) {
    vorlo::LargePages::restartWithLargePageHeaps(argv);
    const char* now = std::getenv("GLIBC_TUNABLES");
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    std::printf("name %s\n", name.c_str());
    if (kGlibcAllocator) {
        std::printf("thread heap %ld MiB\n", threadHeapMiB());
    } else {
        std::printf("thread heap (a sanitizer's)\n");
    }
    std::printf("now %s\n", now != nullptr ? now : "(none)");
    std::printf("marker %s\n",
                std::getenv("GLIMBROOK_CALLER_TUNABLES") != nullptr ? "set" : "unset");
    for (int i = 1; i < argc; ++i) {
        std::printf("argument %s\n", argv[i]);
    }
    return 0;
}
