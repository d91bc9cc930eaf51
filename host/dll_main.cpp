// The DLL entry point: the module's load and unload steps.
#include "tapmux.h"

BOOL WINAPI DllMain(HANDLE, DWORD, LPVOID) { return TRUE; }
