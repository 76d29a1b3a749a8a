#pragma once

// What the compiler built this code with, as far as a test needs to know it. The programs and the
// tests are compiled with the same options, so this describes the programs under test too, however
// the instrumentation was asked for: the project's option or the compiler flags.
namespace test {

#if defined(__has_feature)
#define LISTDEMO_HAS_FEATURE(feature) __has_feature(feature)
#else
#define LISTDEMO_HAS_FEATURE(feature) 0
#endif

// The sanitizer whose run-time takes the place of malloc, or null. Its allocator does not return
// null when the address space runs out, it cannot be replaced by a preloaded one, and valgrind
// cannot run the code it instruments.
inline constexpr const char* kAllocatorSanitizer =
#if defined(__SANITIZE_ADDRESS__) || LISTDEMO_HAS_FEATURE(address_sanitizer)
    "AddressSanitizer";
#elif defined(__SANITIZE_HWADDRESS__) || LISTDEMO_HAS_FEATURE(hwaddress_sanitizer)
    "HWAddressSanitizer";
#elif defined(__SANITIZE_THREAD__) || LISTDEMO_HAS_FEATURE(thread_sanitizer)
    "ThreadSanitizer";
#elif LISTDEMO_HAS_FEATURE(memory_sanitizer)
    "MemorySanitizer";
#else
    nullptr;
#endif

#undef LISTDEMO_HAS_FEATURE

}  // namespace test
