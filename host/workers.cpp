// The thread-start call and the wait for a worker's finished flag.
#include "host/workers.h"

namespace {

typedef BOOL (*ThreadStartProc)(BOOL);

// The core library exports this call under an ordinal only.
const WORD ThreadStartOrdinal = 630;

}  // namespace

void ThreadStartCall() {
  HMODULE core = GetModuleHandleW(TEXT("coredll.dll"));
  if (!core) return;
  ThreadStartProc start = GetProcAddressAs<ThreadStartProc>(core, MAKEINTRESOURCEW(ThreadStartOrdinal));
  if (start) start(TRUE);
}

void WaitForFinished(const volatile LONG& flag) {
  while (ReadShared(&flag) != 1) Sleep(FinishedPollMs);
}
