// The loader lock: held by LoadLibraryW and FreeLibrary while a DLL's entry
// point runs; a thread's start and exit wait for it. Recursive for its
// owner. Called with the state lock held.
#pragma once

#include "platform/cesim/src/entry.h"

namespace cesim::core {

void EnterLoaderLock(Guard& lock);
void LeaveLoaderLock();
bool LoaderLockHeld();
void ResetLoaderLock();

}  // namespace cesim::core
