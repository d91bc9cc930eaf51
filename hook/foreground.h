// The foreground window and process, and matching them against the
// exception lists and a binding's rules. Used only from the key hook.
#pragma once

#include "config/model.h"

DWORD IdentifyForegroundProcess();
bool IsExceptedWindow(const Configuration& config);
WindowRule* SelectWindowRule(const KeyBinding& binding);
