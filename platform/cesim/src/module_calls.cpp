#include "platform/cesim/src/module_calls.h"

#include "platform/cesim/src/schedule.h"

namespace cesim::core {
namespace {

thread_local ModuleCall* t_innermost = nullptr;  // the calling OS thread's own

}  // namespace

ModuleCall::ModuleCall() : outer_(t_innermost) { t_innermost = this; }
ModuleCall::~ModuleCall() { t_innermost = outer_; }

void LeaveModuleFrames() {
  if (!t_innermost)
    Fatal("a thread being ended is inside a PE module's code that cesim did not call, and its frames "
          "cannot be unwound");
  std::longjmp(t_innermost->at, 1);
}

}  // namespace cesim::core
