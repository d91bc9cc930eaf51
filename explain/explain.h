// The module's account of its decisions, on the platform's debug channel
// (OutputDebugStringW): why KeyTrap passed or took a key, what a gesture
// sequence ended as and why, and the configuration each load published.
// Compiled only into builds that define TAPMUX_EXPLAIN (the simulator's
// tapmux.dll, a debug build); in every other build each EXPLAIN is empty,
// and the retail DLL holds none of its text.
//
// Every line begins "tapmux: ". A KeyTrap call's lines come between
// "KeyTrap(TYPE, KEY)" and "KeyTrap(TYPE, KEY) ends", written on the
// calling thread, so that a reader can tell them from other threads' lines.
#pragma once

#include "config/model.h"

#if defined(TAPMUX_EXPLAIN)

// One line made from `format`, which takes %d (an int), %u (an unsigned
// int) and %s (a wide string); longer text is cut.
void Explain(const WCHAR* format, ...);

// A key's subkey name under "Keys" ("6", "FN+6"), for a line.
struct KeyText {
  WCHAR Chars[16];
};
KeyText KeyTextOf(const KeyId& id);

// Marks one KeyTrap call: its first line when made, its last when it ends.
class ExplainedCall {
 public:
  ExplainedCall(INT eventType, INT keyIndex);
  ~ExplainedCall();

 private:
  INT eventType_, keyIndex_;
};

// A load's steps: the rule's subkey name kept with the rule (explain
// builds only keep it), which settings the registry gave under `root`, and
// at the end the configuration in force, value by value.
void NameRule(WindowRule* rule, const String& name, Arena& memory);
void NoteSettingsFound(HKEY root);
void ExplainLoad();
// What the open sequence of `rule`'s key ended as, why (a GestureReasons
// value) and what runs.
void ExplainGesture(const GlobalSettings& settings, const WindowRule& rule, UINT gesture, UINT reason);

// The rule KeyTrap goes on with for `binding`: chosen for the foreground
// (`query` the event's view of it, which names what the rules compared when
// none matched), or `kept` (why) from an open sequence.
struct ForegroundQuery;
void ExplainRule(const KeyBinding& binding, const WindowRule* rule, const WCHAR* kept,
                 const ForegroundQuery* query = NULL);
// What the rule's key mode does with a key-down or key-up; `idle` when no
// sequence of the key was open.
void ExplainMode(const WindowRule& rule, INT eventType, bool idle);

// EXPLAIN((format, arguments...)) writes a line; IF_EXPLAINING(call) makes
// any other call of this file.
#define EXPLAIN(arguments) Explain arguments
#define IF_EXPLAINING(call) call
#define EXPLAIN_CALL(eventType, keyIndex) ExplainedCall explainedCall(eventType, keyIndex)

#else

#define EXPLAIN(arguments) ((void)0)
#define IF_EXPLAINING(call) ((void)0)
#define EXPLAIN_CALL(eventType, keyIndex) ((void)0)

#endif
