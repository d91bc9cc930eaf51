// The window, dialog, control and file-search calls the settings
// application's screens and applet make and the module does not, with their
// records, messages and constants, for the device's own declarations (the
// device's binaries built with GCC). Written from the Windows CE 5.0
// reference; each call is exported by coredll.dll (settings/coredll.def).
// Visual C++ takes them from the SDK's headers.
#pragma once

// --------------------------------------------------------------- records
typedef HANDLE HFONT;
// These handles are all the same HANDLE type, so the compiler does not notice one passed in place
// of another.
typedef HANDLE HDC;
typedef HANDLE HRSRC;
typedef HANDLE HGLOBAL;
typedef DWORD COLORREF;

// right and bottom lie just outside the rectangle: left 10 and right 110 make a width of 100.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef RECT* LPRECT;

// Windows CE's: the object store's id before the name.
struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwOID;
  WCHAR cFileName[MAX_PATH];
};
typedef WIN32_FIND_DATAW* LPWIN32_FIND_DATAW;
// Stops the build when the layout differs, as an array of -1 elements is an error. The fields
// before the name take 4 + 3 * 8 + 3 * 4 = 40 bytes, and 260 characters of 2 bytes add 520.
typedef char WIN32_FIND_DATAW_is_560_bytes[sizeof(WIN32_FIND_DATAW) == 560 ? 1 : -1];

// Left incomplete: a template is only passed on by pointer, and its controls follow it in memory
// with no fixed size.
struct DLGTEMPLATE;
typedef const DLGTEMPLATE* LPCDLGTEMPLATEW;
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);

// ------------------------------------------------------------- constants
#define RT_DIALOG MAKEINTRESOURCEW(5)
// A resource's loaded data is its address on Windows CE.
#define LockResource(h) ((LPVOID)(h))

#define WM_SIZE 0x0005
#define WM_SETTINGCHANGE 0x001A
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111

#define WS_CHILD 0x40000000L
#define WS_TABSTOP 0x00010000L
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
// GW_CHILD gives the first child and GW_HWNDNEXT the next sibling, so the two together walk a
// window's children.
#define GW_HWNDNEXT 2
#define GW_CHILD 5

#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define BN_CLICKED 0
// Limits only what the user enters; text set by the program may be longer.
#define EM_LIMITTEXT 0x00C5
#define EN_KILLFOCUS 0x0200
// Also arrives when the program sets the text, so a handler has to tell its own changes from the
// user's.
#define EN_CHANGE 0x0300

#define LB_ADDSTRING 0x0180
#define LB_RESETCONTENT 0x0184
// Selecting by message sends no LBN_SELCHANGE; what the handler does for a new selection has to be
// started separately.
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
// Takes no buffer size: the buffer must hold LB_GETTEXTLEN characters and a NUL.
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2

#define CB_ADDSTRING 0x0143
#define CB_GETCOUNT 0x0146
// Gives -1 when nothing is selected, which must not be passed on as an index.
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_RESETCONTENT 0x014B
#define CB_SETCURSEL 0x014E
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDCONTROLRECT 0x0152
#define CBN_SELCHANGE 1

#define MB_OK 0x00000000L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_ICONERROR 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONINFORMATION 0x00000040L
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

#define FILE_ATTRIBUTE_DIRECTORY 0x00000010

extern "C" {

HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
HWND WINAPI CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam);
INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam);
// For modal dialogs only; one made by CreateDialogIndirectParamW is closed with DestroyWindow.
BOOL WINAPI EndDialog(HWND hDlg, int nResult);
// A message for which this returns TRUE has been handled and must not be translated or dispatched
// again.
BOOL WINAPI IsDialogMessageW(HWND hDlg, LPMSG lpMsg);
HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem);
HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect);
int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);

BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString);
HWND WINAPI SetFocus(HWND hWnd);
BOOL WINAPI IsWindowVisible(HWND hWnd);
BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect);
int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, POINT* lpPoints, UINT cPoints);
HWND WINAPI GetWindow(HWND hWnd, UINT uCmd);
HWND WINAPI GetParent(HWND hWnd);
BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);

// Fails with INVALID_HANDLE_VALUE, not null; a good handle is closed with FindClose, not
// CloseHandle.
HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData);
BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData);
BOOL WINAPI FindClose(HANDLE hFindFile);

}  // extern "C"
