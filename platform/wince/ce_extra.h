// What the module needs on the device beyond the Windows Mobile 6 SDK's
// public headers: the types of the entry points it looks up at run time,
// and the keyboard driver's key-state flags and PostKeybdMessage, which the
// platform documents as coredll exports but declares only in its driver
// kit's headers. Written from the platform's documentation; each constant
// gives way to the SDK's own definition where there is one.
#pragma once

#ifndef SH_WMGR
#define SH_WMGR 17
#endif
#ifndef SH_SHELL
#define SH_SHELL 21
#endif
// IsAPIReady, looked up in "coredll.dll".
typedef BOOL (*IsAPIReadyProc)(DWORD hAPI);

// "bthutil.dll", loaded at run time.
#ifndef BTH_POWER_OFF
#define BTH_POWER_OFF 0
#define BTH_CONNECTABLE 1
#define BTH_DISCOVERABLE 2
#endif
typedef int (*BthGetModeProc)(DWORD* pdwMode);
typedef int (*BthSetModeProc)(DWORD dwMode);

#ifndef KeyStateDownFlag
#define KeyStateDownFlag 0x0080
#endif
#ifndef KeyShiftDeadFlag
#define KeyShiftDeadFlag 0x20000
#endif
#ifndef TH32CS_SNAPNOHEAPS
#define TH32CS_SNAPNOHEAPS 0x40000000
#endif
#ifndef WS_EX_CAPTIONOKBTN
#define WS_EX_CAPTIONOKBTN 0x80000000L
#endif

extern "C" BOOL WINAPI PostKeybdMessage(HWND hwnd, UINT VKey, UINT KeyStateFlags, UINT cCharacters,
                                        UINT* pShiftStateBuffer, UINT* pCharacterBuffer);
