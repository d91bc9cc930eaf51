// The desktop calls the module makes with an effect outside it, traced as
// cesim traces them (one line each in the record of record.h) while
// TAPMUX_WIN32_LOG names a file, so that a scenario run under Wine prints
// what a run on cesim prints. Each calls the real function, unchanged;
// a call that waits for its answer is written when it returns, stamped with
// the tick it was made at. Included by platform/platform.h after
// ce_calls.h.
#pragma once

#include <windows.h>
#include <shellapi.h>

BOOL TracedPostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT TracedSendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
HWND TracedCreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X,
                           int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                           LPVOID lpParam);
BOOL TracedDestroyWindow(HWND hWnd);
LRESULT TracedDefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL TracedSetForegroundWindow(HWND hWnd);
BOOL TracedShowWindow(HWND hWnd, int nCmdShow);
BOOL TracedShellExecuteEx(SHELLEXECUTEINFOW* lpExecInfo);
BOOL TracedOpenClipboard(HWND hWndNewOwner);
BOOL TracedEmptyClipboard();
HANDLE TracedSetClipboardData(UINT uFormat, HANDLE hMem);
BOOL TracedCloseClipboard();
HMODULE TracedLoadLibraryW(LPCWSTR lpLibFileName);
BOOL TracedFreeLibrary(HMODULE hLibModule);

#if !defined(CE_CALLS_IMPLEMENTATION)
#define PostMessageW TracedPostMessageW
#define SendMessageW TracedSendMessageW
#define CreateWindowExW TracedCreateWindowExW
#define DestroyWindow TracedDestroyWindow
#define DefWindowProcW TracedDefWindowProcW
#define SetForegroundWindow TracedSetForegroundWindow
#define ShowWindow TracedShowWindow
#undef ShellExecuteEx
#define ShellExecuteEx TracedShellExecuteEx
#define OpenClipboard TracedOpenClipboard
#define EmptyClipboard TracedEmptyClipboard
#define SetClipboardData TracedSetClipboardData
#define CloseClipboard TracedCloseClipboard
#define LoadLibraryW TracedLoadLibraryW
#define FreeLibrary TracedFreeLibrary
#endif
