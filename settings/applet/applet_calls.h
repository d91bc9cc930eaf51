// What the applet needs beyond the module's door to the platform: the
// Control Panel's messages and records (cpl.h in the SDKs; declared here
// from the Control Panel reference of Windows CE 5.0 for the device's
// binary built with GCC, which also gets the few calls the module does not
// make), and the applet's resource numbers.
#pragma once

#include "settings/applet/applet_ids.h"
#include "settings/platform_calls.h"

#if defined(_WIN32_WCE) && !defined(_MSC_VER)
#define CPL_INIT 1
#define CPL_GETCOUNT 2
#define CPL_INQUIRE 3
#define CPL_SELECT 4
#define CPL_DBLCLK 5
#define CPL_STOP 6
#define CPL_EXIT 7
#define CPL_NEWINQUIRE 8

struct CPLINFO {
  int idIcon;
  int idName;
  int idInfo;
  LONG_PTR lData;
};

struct NEWCPLINFOW {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHelpContext;
  LONG_PTR lData;
  HICON hIcon;
  WCHAR szName[32];
  WCHAR szInfo[64];
  WCHAR szHelpFile[128];
};
typedef char NEWCPLINFOW_is_468_bytes[sizeof(NEWCPLINFOW) == 468 ? 1 : -1];

struct STARTUPINFOW;
struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};

extern "C" {

DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
BOOL WINAPI CreateProcessW(LPCWSTR pszImageName, LPWSTR pszCmdLine, LPSECURITY_ATTRIBUTES psaProcess,
                           LPSECURITY_ATTRIBUTES psaThread, BOOL fInheritHandles, DWORD fdwCreate, LPVOID pvEnvironment,
                           LPWSTR pszCurDir, STARTUPINFOW* psiStartInfo, PROCESS_INFORMATION* pProcInfo);
HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName);

}  // extern "C"
#else
#include <cpl.h>
#endif
