// What a key, a rule and an action do, in words, from the model: the one
// line of each key in the key list ("Camera: Click runs
// \Windows\camera.exe; LongPress toggles Bluetooth"), and the same words on
// the buttons of a rule's gestures. Each reads the values as the loader
// reads them (ReadSlot), so the words say what the module will do.
#pragma once

#include "platform/regfile/reg_buffer.h"
#include "settings/model.h"

// "runs \Windows\camera.exe -x", "sends Ctrl+C", "toggles Bluetooth"; for
// no action (a null key, or a type the loader gives no meaning) "nothing".
bool SummarizeAction(const Node& action, RegBuffer& text);

// A rule of a binding: "passes" (ProcessKey off), "becomes PageUp,
// repeating every 100 ms", "is taken" (no gesture has an action, or a mode
// the loader gives no meaning), or its gestures' actions ("Click runs ...;
// LongPress toggles Bluetooth"). *passes tells whether the key goes to the
// host untouched under the rule.
bool SummarizeRule(const Node& rule, RegBuffer& text, bool* passes);

// "NAME: " and what the key does in the windows no other rule takes: its
// fallback rule (the loader's default rule when it has no "*": it passes),
// or "off" for an inactive binding, "not set" for none; then "; N more
// rules" for its window rules. *doesNothing: the key passes in every window
// (the key list marks it).
bool SummarizeKey(const SettingsModel& model, const KeyId& id, const WCHAR* name, RegBuffer& text,
                  bool* doesNothing);
