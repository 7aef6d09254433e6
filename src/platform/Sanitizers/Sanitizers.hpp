#pragma once

// Whether this program was built with a sanitizer that brings its own
// allocator and shadow memory (address, thread or memory): such a build
// needs the whole address space, keeps freed memory for a while, and its
// memory figures say nothing of the real program's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GLIMBROOK_SHADOW_MEMORY_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define GLIMBROOK_SHADOW_MEMORY_SANITIZER 1
#endif
#endif

namespace vorlo {

#ifdef GLIMBROOK_SHADOW_MEMORY_SANITIZER
inline constexpr bool builtWithShadowMemorySanitizer = true;
#else
inline constexpr bool builtWithShadowMemorySanitizer = false;
#endif

}  // namespace vorlo
