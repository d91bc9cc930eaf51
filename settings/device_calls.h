// The platform calls the settings application makes and the module does
// not, declared for the device's own declarations (platform/wince, when the
// device's binary is built with GCC): files, the ANSI conversion into
// UTF-16, the registry's flush and the debug channel. Written from the
// Windows CE 5.0 reference; each is exported by coredll.dll
// (settings/coredll.def). Visual C++ takes them from the SDK's headers.
#pragma once

// Their constants are the shared layouts' (platform/wince/ce_layouts.h).
extern "C" {

HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPVOID lpOverlapped);
BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPVOID lpOverlapped);
int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar);
LONG WINAPI RegFlushKey(HKEY hKey);
void WINAPI OutputDebugStringW(LPCWSTR lpOutputString);

}  // extern "C"
