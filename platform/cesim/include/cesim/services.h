// cesim's device services as tests and tools see them: the state behind
// library loading, keyboard injection, the power manager, the display, the
// shell, the clipboard, local memory, files, notification LEDs, remote access
// and the Bluetooth stack. Everything here is reset at Boot.
//
// Trace lines written by the services (times omitted):
//   LoadLibraryW("bthutil.dll") = <bthutil.dll>      or  = NULL
//   FreeLibrary(<tapmux.dll>)                        or  FreeLibrary(0x1234) = 0
//   keybd_event(65, 0, 0x4, 0)
//   PostKeybdMessage(-1, 0, 0x80, 1, [0x80], [97])
//   SetSystemPowerState(NULL, 0x10000, 0x1000)
//   SystemIdleTimerReset()
//   SetDevicePower("{98C5250D-C29A-4985-AE5F-AFE5367E5006}\WLAN1", 1, 4)
//   ChangeDisplaySettingsEx(NULL, {dmSize=192, dmFields=0x800000, dmDisplayOrientation=0x1}, NULL, 0x40000000, NULL) = 0
//   ShellExecuteEx({lpVerb="Open", lpFile="\Windows\camera.exe", lpParameters=NULL, nShow=1})
//   OpenClipboard(NULL) = 1
//   EmptyClipboard() = 1
//   SetClipboardData(13, "text") = 1                 or  = NULL
//   CloseClipboard() = 1
//   NLedSetDevice(2, {LedNum=1, OffOnBlink=1})
//   RasHangUp(1)
//   BthSetMode(2)
// dmSize is printed as the caller set it (sizeof(DEVMODEW) here, not the
// device's 192). Calls whose line carries no result get " = <result>"
// appended when they fail (a refused state, a bad argument or an injected
// failure); keybd_event and SystemIdleTimerReset have no result, so an
// injected failure loses them without a line. Queries
// (GetSystemPowerState, GetDevicePower, GetClipboardData, RasEnumConnections,
// tool-help, VirtualQuery, WideCharToMultiByte, GetModuleHandleW,
// GetProcAddressW, BthGetMode, IsAPIReady) and ChangeDisplaySettingsEx with
// CDS_TEST are not traced.
#pragma once

#include "cesim/ce.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cesim {

// Library loading. Registrations name files of the host machine and survive
// Boot and Shutdown; which libraries are loaded does not.
namespace loader {
// A real file behind a device DLL name: LoadLibraryW of that name (any
// case, with or without a directory) loads it and calls its DllMain: a
// shared object's extern "C" BOOL DllMain(HANDLE, DWORD, LPVOID), or, on the
// 32-bit ARM build in virtual mode, a Windows CE ARM DLL's entry point.
void Register(const std::u16string& dllName, const std::string& path);
// What a Windows CE DLL may import by name from `dll` ("coredll.dll",
// "toolhelp.dll"), each bound to cesim's own implementation; alphabetical.
std::vector<std::string> PeImports(const std::string& dll);
// "coredll.dll" exports "IsAPIReady" unless this is switched off.
void SetCoredll(bool hasIsAPIReady);
// Calls of coredll's ordinal 630, the thread-start call, in call order.
struct ThreadStartCall {
  DWORD thread;
  BOOL argument;
};
std::vector<ThreadStartCall> ThreadStartCalls();
// References held on a loaded library, 0 when it is not loaded.
int References(const std::u16string& dllName);
}  // namespace loader

namespace kbd {
// Virtual keys pressed with keybd_event and not yet released, ascending.
std::vector<BYTE> KeysDown();
}  // namespace kbd

namespace power {
// What GetSystemPowerState reports; SetSystemPowerState changes it.
void SetSystemState(DWORD stateFlags);
DWORD SystemState();
// GetSystemPowerState fails with `error` while it is not 0.
void SetSystemStateError(DWORD error);
uint32_t IdleTimerResets();
// A named device for GetDevicePower/SetDevicePower; unknown names fail.
void SetDevice(const std::u16string& name, CEDEVICE_POWER_STATE state);
// The device's state, PwrDeviceUnspecified when there is no such device.
CEDEVICE_POWER_STATE DeviceState(const std::u16string& name);
}  // namespace power

namespace display {
void SetOrientation(DWORD dmdo);  // DMDO_0, DMDO_90, DMDO_180 or DMDO_270
DWORD Orientation();
// A display that cannot report orientations fails the orientation queries
// and changes with DISP_CHANGE_BADMODE.
void SetReportsOrientations(bool reports);
// The rotations offered besides DMDO_0 (DMDO_90 | DMDO_180 | DMDO_270 by default).
void SetSupported(DWORD orientations);
}  // namespace display

namespace shell {
// IsAPIReady(apiSet); every API set is ready unless switched off.
void SetAPIReady(DWORD apiSet, bool ready);
// ShellExecuteEx of this file fails with ERROR_FILE_NOT_FOUND.
void SetMissing(const std::u16string& file);
struct Launch {
  std::u16string verb, file, parameters;
  bool hasParameters;
  int show;
};
std::vector<Launch> Launches();  // successful ShellExecuteEx calls, in order
}  // namespace shell

namespace clip {
// The CF_UNICODETEXT text on the clipboard, empty when there is none.
std::u16string Text();
bool Has(UINT format);
bool IsOpen();
// Another application holds the clipboard open: OpenClipboard fails.
void SetHeldByOther(bool held);
}  // namespace clip

namespace mem {
// LocalAlloc blocks not yet freed, the clipboard's included.
size_t LocalBlocks();
// A module image of the simulated host: VirtualQuery inside it reports it;
// anywhere else VirtualQuery fails (returns 0).
void AddImage(const void* base, size_t size);
}  // namespace mem

namespace files {
// The device's files, by path (ASCII letters compare without regard to
// case): a test puts a file before an application reads it, and reads what
// it wrote.
void Put(const std::u16string& path, const std::string& bytes);
bool Get(const std::u16string& path, std::string* bytes);
}  // namespace files

namespace nled {
// LEDs 0 (notification) and 1 (the vibrator) exist.
// OffOnBlink last set for the LED (0 until set).
INT State(UINT led);
}  // namespace nled

namespace ras {
// An active connection; returns its number, which is also its HRASCONN and
// how RasHangUp is traced.
DWORD Add(const std::u16string& entryName);
std::vector<std::u16string> Active();  // entry names, in the order added
}  // namespace ras

namespace bt {
// The stack's tray window "WCE_BTTRAY" (in process \Windows\btstack.exe) and
// the status it answers to "WIDCOMM_WM_GETSTACKSTATUS".
void SetTray(bool present, int status = 0);
HWND Tray();
int TrayStatus();
// wParam of every "WIDCOMM_WM_SETSTACKCONFIG" the tray window received.
std::vector<WPARAM> TrayConfigs();
// The radio behind BthGetMode/BthSetMode (BTH_POWER_OFF at boot).
void SetRadio(DWORD mode);
DWORD Radio();
// Whether "bthutil.dll" can be loaded and which of its exports it has.
void SetLibrary(bool present, bool hasGetMode = true, bool hasSetMode = true);
}  // namespace bt

}  // namespace cesim
