// Imports what the device lacks: the compiler's atomics, operator new and
// the registration of a static destructor, beside a platform call.
#include "cesim/ce.h"

struct Counter {
  ~Counter() { Sleep(0); }
};
static Counter counter;

int* CountedCell(int* shared) {
  __sync_fetch_and_add(shared, 1);
  return new int(GetTickCount());
}
