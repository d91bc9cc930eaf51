// Windows Mobile's shell calls (aygshell.dll) that the screens make, for the
// device's binary built here with GCC: written from the Windows Mobile 6
// documentation of SHInitDialog, SHCreateMenuBar, SHHandleWMActivate and
// SHHandleWMSettingChange and of their records; each is imported by name
// (settings/screens/aygshell.def). Visual C++ takes the SDK's aygshell.h.
#pragma once

#include "settings/platform_calls.h"

#define SHIDIM_FLAGS 0x0001
#define SHIDIF_DONEBUTTON 0x0001
#define SHIDIF_SIZEDLG 0x0002
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004
#define SHIDIF_SIPDOWN 0x0008
#define SHCMBF_EMPTYBAR 0x0001
#define SHCMBF_HMENU 0x0010

struct SHINITDLGINFO {
  DWORD dwMask;
  HWND hDlg;
  DWORD dwFlags;
};
typedef SHINITDLGINFO* PSHINITDLGINFO;

struct SHMENUBARINFO {
  DWORD cbSize;
  HWND hwndParent;
  DWORD dwFlags;
  UINT nToolBarId;
  HINSTANCE hInstRes;
  int nBmpId;
  int cBmpImages;
  HWND hwndMB;
  COLORREF clrBk;
};
typedef SHMENUBARINFO* PSHMENUBARINFO;

struct SHACTIVATEINFO {
  DWORD cbSize;
  HWND hwndLastFocus;
  UINT fSipUp : 1;
  UINT fSipOnDeactivation : 1;
  UINT fActive : 1;
  UINT fReserved : 29;
};
typedef SHACTIVATEINFO* PSHACTIVATEINFO;

// The records' sizes on the device (32-bit ARM).
typedef char SHINITDLGINFO_is_12_bytes[sizeof(SHINITDLGINFO) == 12 ? 1 : -1];
typedef char SHMENUBARINFO_is_36_bytes[sizeof(SHMENUBARINFO) == 36 ? 1 : -1];
typedef char SHACTIVATEINFO_is_12_bytes[sizeof(SHACTIVATEINFO) == 12 ? 1 : -1];

extern "C" {

BOOL WINAPI SHInitDialog(PSHINITDLGINFO pshidi);
BOOL WINAPI SHCreateMenuBar(PSHMENUBARINFO pmbi);
BOOL WINAPI SHHandleWMActivate(HWND hwnd, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO* psai, DWORD dwFlags);
BOOL WINAPI SHHandleWMSettingChange(HWND hwnd, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO* psai);

}  // extern "C"
