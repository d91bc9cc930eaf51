// "coredll.dll", the device's core library, as the module asks for it: a
// module handle of its own, and the two exports the module looks up in it.
#define CE_CALLS_IMPLEMENTATION
#include "platform/win32/ce_calls.h"
#include "platform/win32/pretend_device.h"

#include <string>

namespace {

// No real module has this handle: it is the address of a private object.
char CoreLibraryObject;
const HMODULE CoreLibrary = (HMODULE)&CoreLibraryObject;
const WORD ThreadStartOrdinal = 630;

// The pretend device's API sets: the window manager and the shell, ready
// unless a host said otherwise; every other one is ready.
BOOL IsAPIReady(DWORD hAPI) {
  pretend::Locked device;
  if (hAPI == SH_WMGR) return device->WindowManagerReady;
  if (hAPI == SH_SHELL) return device->ShellReady;
  return TRUE;
}

// The device's thread-start call; the desktop has nothing to start.
BOOL ThreadStart(BOOL) { return TRUE; }

template <class F>
FARPROC AsFarProc(F function) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

FARPROC CoreExport(LPCWSTR name) {
  if (IS_INTRESOURCE(name) && LOWORD((DWORD_PTR)name) == ThreadStartOrdinal) return AsFarProc(ThreadStart);
  if (!IS_INTRESOURCE(name) && wcscmp(name, L"IsAPIReady") == 0) return AsFarProc(IsAPIReady);
  SetLastError(ERROR_PROC_NOT_FOUND);
  return NULL;
}

bool IsCoreLibrary(LPCWSTR name) {
  return name && (_wcsicmp(name, L"coredll.dll") == 0 || _wcsicmp(name, L"coredll") == 0);
}

}  // namespace

// The desktop has no "coredll.dll"; every other name is the desktop's.
HMODULE MappedGetModuleHandleW(LPCWSTR lpModuleName) {
  if (IsCoreLibrary(lpModuleName)) return CoreLibrary;
  return GetModuleHandleW(lpModuleName);
}

// Windows CE names exports in wide characters; the desktop's GetProcAddress
// takes the ANSI name (an ordinal passes as it is).
FARPROC GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName) {
  if (hModule == CoreLibrary) return CoreExport(lpProcName);
  if (IS_INTRESOURCE(lpProcName)) return GetProcAddress(hModule, (LPCSTR)lpProcName);
  int bytes = WideCharToMultiByte(CP_ACP, 0, lpProcName, -1, NULL, 0, NULL, NULL);
  if (bytes <= 0) return NULL;
  std::string name(bytes, '\0');
  WideCharToMultiByte(CP_ACP, 0, lpProcName, -1, &name[0], bytes, NULL, NULL);
  return GetProcAddress(hModule, name.c_str());
}
