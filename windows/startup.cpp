#include "startup.h"

#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <pthread.h>
#include <sched.h>

namespace startup {
namespace {

void* LoadFontConfiguration(void*) {
    FcInit();
    return nullptr;
}

// Reading the font configuration is the slowest step before the first
// caption can be measured. A thread that runs only on an idle processor
// starts on it; nobody waits for it, and if the menu needs the fonts first,
// Qt reads the configuration itself, as it would without the thread.
void StartLoadingFontsWhenIdle() {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    sched_param priority{};
    pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&attributes, SCHED_IDLE);
    pthread_attr_setschedparam(&attributes, &priority);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    pthread_create(&thread, &attributes, LoadFontConfiguration, nullptr);
    pthread_attr_destroy(&attributes);
}

}  // namespace

void PrepareProcess() {
    // Qt's helper threads would each get a malloc arena of their own; the
    // program allocates little, and one arena keeps its memory small.
    mallopt(M_ARENA_MAX, 1);
    StartLoadingFontsWhenIdle();
}

}  // namespace startup
