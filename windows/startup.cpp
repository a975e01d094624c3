#include "startup.h"

#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <pthread.h>

namespace startup {
namespace {

void* LoadFontConfiguration(void*) {
    FcInit();
    // Reading the configuration leaves freed memory behind in the thread's arena.
    malloc_trim(0);
    return nullptr;
}

// Reading the font configuration is the slowest step before the first
// caption can be measured. A thread of its own reads it on another processor
// while Qt starts; nobody waits for it, and if the menu needs the fonts first,
// Qt reads the configuration itself, as it would without the thread.
//
// With scheduling attributes of its own (the usual ones), the C library
// creates the thread held and lets it go once created. Measured, the menu
// then comes up 3 to 4 ms sooner than with a thread created plainly, which
// delays the main thread; a thread that waited on a semaphore did not help.
void StartLoadingFonts() {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    pthread_create(&thread, &attributes, LoadFontConfiguration, nullptr);
    pthread_attr_destroy(&attributes);
}

}  // namespace

void PrepareProcess() {
    // Qt's helper threads would each get a malloc arena of their own, and the
    // program allocates little: two arenas keep its memory small. Not one, as
    // the main thread would then wait on the font configuration's thousands
    // of small allocations.
    mallopt(M_ARENA_MAX, 2);
    StartLoadingFonts();
}

}  // namespace startup
