// The loader tests' DLL. Its counter is zero in every freshly loaded image;
// its DllMain notes what it sees into the trace, starts a thread and waits
// 50 ms so that every other thread gets to run meanwhile.
#include "cesim/ce.h"
#include "cesim/device.h"

#include <string>

#define FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int counter;

DWORD ThreadBody(LPVOID) {
  cesim::Record("fixture thread runs");
  return 0;
}

void Attach() {
  cesim::Record("fixture attach, counter " + std::to_string(counter));
  CloseHandle(CreateThread(nullptr, 0, ThreadBody, nullptr, 0, nullptr));
  Sleep(50);
  cesim::Record("fixture attach returns");
}

void Detach(LPVOID reserved) {
  cesim::Record(std::string("fixture detach, reserved ") + (reserved ? "non-null" : "NULL") + ", " +
                std::to_string(cesim::LiveThreads()) + " threads alive");
}

}  // namespace

FIXTURE_EXPORT BOOL DllMain(HANDLE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) Attach();
  if (reason == DLL_PROCESS_DETACH) Detach(reserved);
  return TRUE;
}

FIXTURE_EXPORT int FixtureBump() { return ++counter; }
