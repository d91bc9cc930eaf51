/*
 * Lets one simulated thread at a time hold the lock and counts its nested entries, so each enter
 * needs its own leave before another thread gets in.
 */
#include "platform/cesim/src/loader_lock.h"

#include "platform/cesim/src/schedule.h"

#include <cstdint>

namespace cesim::core {
namespace {

SimThread* g_loaderOwner = nullptr;
uint32_t g_loaderDepth = 0;

}  // namespace

void EnterLoaderLock(Guard& lock) {
  SimThread* self = t_self;
  WaitUntil(lock, [self] { return g_loaderOwner == nullptr || g_loaderOwner == self; }, kForever,
            "the loader lock");
  g_loaderOwner = self;
  g_loaderDepth++;
}

void LeaveLoaderLock() {
  // At depth 2 a leave keeps the owner; at depth 0 it alters neither value.
  if (g_loaderDepth > 0 && --g_loaderDepth == 0) g_loaderOwner = nullptr;
  Changed();
}

bool LoaderLockHeld() { return g_loaderOwner != nullptr; }

void ResetLoaderLock() {
  g_loaderOwner = nullptr;
  g_loaderDepth = 0;
}

}  // namespace cesim::core
