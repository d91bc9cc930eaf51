// tapmux.dll as the host keyboard driver holds it: loaded, bound with Init,
// asked through KeyTrap, and unloaded with every thread it started gone.
#pragma once

#include <windows.h>

#include <string>

bool LoadModule(const std::wstring& path);
// Init with this program's key table and entry points.
bool BindModule();
// KeyTrap(eventType, keyIndex).
int TrapKey(int eventType, int keyIndex);
// FreeLibrary, then waits up to `timeoutMs` for the module's threads to be
// gone; false with the reason otherwise.
bool UnloadModule(DWORD timeoutMs, std::string* problem);
