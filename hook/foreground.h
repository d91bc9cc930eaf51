// The foreground window and process, and matching them against the
// exception lists and a binding's rules. Used only from the key hook.
#pragma once

#include "config/model.h"

const int WindowStringChars = 64;
const DWORD ProcessNameChars = 100;

// One event's view of the foreground, asked only when an exception list or
// a rule needs it: the window once; its class name and text, each again
// while it reads empty; the process again while its id is 0. It lives in
// the KeyTrap call, so a call on another thread neither reads nor clears
// another call's view.
struct ForegroundQuery {
  bool WindowAsked;
  HWND Window;
  WCHAR ClassName[WindowStringChars];
  WCHAR WindowText[WindowStringChars];
  DWORD ClassNameLength;     // of each string as read, in characters
  DWORD WindowTextLength;
  DWORD ProcessId;           // 0: not asked yet, or no foreground process
  const WCHAR* ProcessName;  // the file name of its process; empty for none
  DWORD ProcessNameLength;
  // The host's thread keeps the file name of the foreground process across
  // events in a cache of its own; a call on another thread looks it up
  // here each time. Which thread the call is on is asked with the process.
  bool ThreadKnown;
  bool UsesCache;
  WCHAR ProcessNameBuffer[ProcessNameChars];
};

// A fresh view for one event.
void StartForegroundQuery(ForegroundQuery& query);
DWORD IdentifyForegroundProcess(ForegroundQuery& query);
bool IsExceptedWindow(const Configuration& config, ForegroundQuery& query);
// The rule of `binding` for the foreground: the first, in the binding's
// order, whose text matches; rule 0 when none does.
WindowRule* SelectWindowRule(const KeyBinding& binding, ForegroundQuery& query);
