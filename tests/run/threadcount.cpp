#include "threadcount.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>

namespace {
std::atomic<int> g_started{0};
} // namespace

// Takes the place of the C library's pthread_create for the whole process
// (the executable's definition comes first) and passes every call on to the
// next definition, the C library's or a sanitizer's.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) noexcept
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create next = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    const int result = next(thread, attributes, start, argument);
    if (result == 0)
        ++g_started;
    return result;
}

namespace run::testing {

int threadsStarted()
{
    return g_started.load();
}

} // namespace run::testing
