#pragma once
// ThreadSanitizer sees the synchronisation of the C and C++ libraries, not that inside Qt's own
// library, which is built without it: a blocking queued call, for one, waits on a semaphore of
// Qt's. Where our code relies on such an edge, these two marks state it: everything one thread
// did before HappensBefore(x) is seen by another once it has passed HappensAfter(x). Without
// ThreadSanitizer they compile to nothing.

#if defined(__SANITIZE_THREAD__)
#define POSLIK_THREAD_MARKS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define POSLIK_THREAD_MARKS 1
#endif
#endif

#if defined(POSLIK_THREAD_MARKS)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
inline void HappensBefore(const void* addr) { __tsan_release(const_cast<void*>(addr)); }
inline void HappensAfter(const void* addr) { __tsan_acquire(const_cast<void*>(addr)); }
#else
inline void HappensBefore(const void*) {}
inline void HappensAfter(const void*) {}
#endif
