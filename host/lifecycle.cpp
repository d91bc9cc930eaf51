#include "host/lifecycle.h"

#include "platform/platform.h"

typedef BOOL (*ThreadStartProc)(BOOL);

// The core library exports this call under an ordinal only.
const WORD ThreadStartOrdinal = 630;

void ThreadStartCall() {
  HMODULE core = GetModuleHandleW(TEXT("coredll.dll"));
  if (!core) return;
  ThreadStartProc start = GetProcAddressAs<ThreadStartProc>(core, MAKEINTRESOURCEW(ThreadStartOrdinal));
  if (start) start(TRUE);
}

void WaitForFinished(const std::atomic<LONG>& flag) {
  while (flag.load() != 1) Sleep(100);
}
