// Calls between cesim and a module's code, and the way a thread being ended
// leaves the module's frames.
//
// cesim ends a simulated thread (Shutdown, a process exit) by throwing
// ThreadKilled from the wait it is in; the throw unwinds to the thread's
// start. A PE module's code has no unwind tables, and a throw that reaches
// its frames ends the process. So every platform call a PE module imports is
// bound to a gate (pe_bindings.cpp) that catches ThreadKilled on cesim's
// side of the module's frames and jumps, past them, to where cesim last
// called into module code on this thread (CallModule: a thread's start, a
// DllMain, a window procedure), which throws ThreadKilled again on cesim's
// side. Only the module's frames are left without unwinding; every frame of
// cesim's own unwinds as before. A shared object's code unwinds like cesim's,
// so for it the gates are never involved.
#pragma once

#include <csetjmp>

namespace cesim::core {

// Thrown inside a thread that is being ended (process exit, shutdown); it
// unwinds to the thread's start and is never seen by the module.
struct ThreadKilled {};

// A call into module code in progress on this thread (innermost last).
class ModuleCall {
 public:
  ModuleCall();
  ~ModuleCall();
  ModuleCall(const ModuleCall&) = delete;
  ModuleCall& operator=(const ModuleCall&) = delete;
  std::jmp_buf at;

 private:
  ModuleCall* outer_;
};

// Runs f(), module code or what may call it, so that a thread ended inside
// it can leave the module's frames.
template <class F>
auto CallModule(F&& f) -> decltype(f()) {
  ModuleCall call;
  if (setjmp(call.at)) throw ThreadKilled{};
  return f();
}

// From a gate that caught ThreadKilled: back to the innermost CallModule,
// past the module's frames.
[[noreturn]] void LeaveModuleFrames();

}  // namespace cesim::core
