// tapmux.cpl: the Control Panel applet that starts tapmux-settings.exe from
// Settings. One applet; a double tap starts the program that lies beside
// the applet (both go to \Windows on the device).
#include "settings/applet/applet_calls.h"

namespace {

HINSTANCE Module = NULL;
const WCHAR ProgramName[] = TEXT("tapmux-settings.exe");
const WCHAR Name[] = TEXT("tapmux");
const WCHAR Info[] = TEXT("The hardware keys: gestures, remaps and actions");

void Copy(WCHAR* to, const WCHAR* text, DWORD capacity) {
  DWORD i = 0;
  for (; text[i] != 0 && i + 1 < capacity; i++) to[i] = text[i];
  to[i] = 0;
}

// The program's path: this applet's folder and the program's name.
bool ProgramPath(WCHAR (&path)[MAX_PATH]) {
  DWORD length = GetModuleFileNameW(Module, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  DWORD folder = length;
  while (folder > 0 && path[folder - 1] != '\\' && path[folder - 1] != '/') folder--;
  DWORD name = (DWORD)wcslen(ProgramName);
  if (folder + name >= MAX_PATH) return false;
  memcpy(path + folder, ProgramName, (name + 1) * sizeof(WCHAR));
  return true;
}

bool StartProgram() {
  WCHAR path[MAX_PATH];
  if (!ProgramPath(path)) return false;
  PROCESS_INFORMATION started;
  memset(&started, 0, sizeof started);
#if defined(_WIN32_WCE)
  // Windows CE takes no start-up record and no folder.
  BOOL ok = CreateProcessW(path, NULL, NULL, NULL, FALSE, 0, NULL, NULL, NULL, &started);
#else
  STARTUPINFOW startup;
  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  BOOL ok = CreateProcessW(path, NULL, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &started);
#endif
  if (!ok) return false;
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return true;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Module = instance;
  return TRUE;
}

extern "C" LONG WINAPI CPlApplet(HWND, UINT message, LPARAM first, LPARAM second) {
  switch (message) {
    case CPL_INIT: return 1;
    case CPL_GETCOUNT: return 1;
    case CPL_INQUIRE: {
      CPLINFO* info = (CPLINFO*)second;
      info->idIcon = IDI_APPLET;
      info->idName = IDS_APPLET_NAME;
      info->idInfo = IDS_APPLET_INFO;
      info->lData = 0;
      return 0;
    }
    case CPL_NEWINQUIRE: {
      NEWCPLINFOW* info = (NEWCPLINFOW*)second;
      memset(info, 0, sizeof *info);
      info->dwSize = sizeof *info;
      info->hIcon = LoadIconW(Module, MAKEINTRESOURCEW(IDI_APPLET));
      Copy(info->szName, Name, 32);
      Copy(info->szInfo, Info, 64);
      return 0;
    }
    case CPL_DBLCLK: return StartProgram() ? 0 : 1;
    default: (void)first; return 0;
  }
}
