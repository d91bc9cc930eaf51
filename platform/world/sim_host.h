// A simulated host keyboard driver: it owns a key table with names, binds the
// loaded "tapmux.dll" with Init and offers it every key event through KeyTrap,
// on the calling (driving) thread, as the real driver does.
//
// Its image is the test executable's own: the key table and the host
// variable holding its address are statics of this file, and the executable's
// extent is registered with cesim's VirtualQuery, so every offset fits 32 bits.
// One SimHost exists at a time.
//
// Trace lines it writes (times are the call's start):
//   KeyTrap(1, 3) = 0          after the effects made inside the call
//   HostKeyDown(5, 1234)       an entry point called by the module, with its
//   HostKeyUp(5, 1235)         arguments (key index, tick count)
//   HostKeyHold(5, 1236)
//
// The FN key and the input method. The input method keeps its mode in
// HKEY_LOCAL_MACHINE\Software\XT9 Input Method "IMEmode": 0 off, 2 FN for
// one key, 5 and 6 FN locked. Every FN key-down the host acts on (one that
// KeyTrap passed, or one through the HostKeyDown entry) steps the mode:
//   2 -> 0;  5 -> 2;  6 -> 2;  any other -> 2
// so one press leaves mode 2 and two presses leave 5 or 6, which is what the
// module's FN-layer reset relies on. The mode is written with RegSetValueExW,
// as the input method would, so its trace line shows and the module's
// watcher sees the change.
#pragma once

#include "cesim/ce.h"

#include <optional>
#include <string>
#include <vector>

class SimHost {
 public:
  typedef std::vector<std::optional<std::u16string>> KeyNames;
  struct Options {
    LONG fnKey = -1;       // the host's FN key, -1 for none
    bool reenter = false;  // entry points offer their event to KeyTrap again (hostile host)
    LONG offerKey = -1;    // entry points offer this key's event to KeyTrap (another key)
  };
  // The six arguments of Init, in order.
  struct InitArgs {
    DWORD_PTR addressInsideHost;
    DWORD rvaKeyDown, rvaKeyUp, rvaKeyHold, rvaKeyTablePointer, keyCount;
  };
  static const size_t MaxKeys = 256;

  explicit SimHost(const KeyNames& names);
  SimHost(const KeyNames& names, const Options& options);
  ~SimHost();
  SimHost(const SimHost&) = delete;
  SimHost& operator=(const SimHost&) = delete;

  // The arguments a well-behaved host passes.
  InitArgs Args() const;
  // Finds Init and KeyTrap in the loaded module and calls Init.
  void Init();
  void Init(const InitArgs& args);

  INT Down(INT key) { return Event(1, key); }
  INT Up(INT key) { return Event(2, key); }
  INT Event(INT type, INT key);

  // The input method's mode ("IMEmode", 0 when absent), and setting it as
  // the input method would.
  static DWORD ImeMode();
  static void SetImeMode(DWORD mode);

  // Entry points, called by the module.
  void EntryCalled(const char* name, INT type, DWORD keyIndex, DWORD tickCount);

 private:
  INT Offer(INT type, INT key);  // KeyTrap and its trace line
  void FnPress();

  std::vector<std::u16string> names_;
  Options options_;
  void (*init_)(DWORD_PTR, DWORD, DWORD, DWORD, DWORD, DWORD) = nullptr;
  INT (*keyTrap_)(INT, INT) = nullptr;
};
