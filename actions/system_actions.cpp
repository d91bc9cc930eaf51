// The system actions besides Bluetooth: the Wi-Fi adapter's power, the
// system power state, the screen orientation, the data connection, and the
// replay of a key through the host driver. Each is one call's temporaries.
#include "actions/system_actions.h"

#include "config/registry_values.h"
#include "tapmux.h"

namespace {

// The power manager's device class of network adapters (PMCLASS_NDIS_MINIPORT).
const WCHAR NdisMiniportClass[] = TEXT("{98C5250D-C29A-4985-AE5F-AFE5367E5006}");
const WCHAR PowerStateKey[] = TEXT("System\\CurrentControlSet\\Control\\Power\\State");
const size_t RasConnectionSlots = 10;

// Replays the key down, held and up through the host, this long apart.
const DWORD ReplayStepMs = 10;

// The first name seen that names a network adapter.
struct AdapterSearch {
  WCHAR Name[NameChars];
  bool Found;
};

void KeepAdapter(void* context, const WCHAR* name, DWORD length) {
  AdapterSearch& search = *static_cast<AdapterSearch*>(context);
  if (search.Found || wcsstr(name, NdisMiniportClass) == NULL) return;
  memcpy(search.Name, name, (length + 1) * sizeof(WCHAR));
  search.Found = true;
}

// The first value name under the power-state key naming a network adapter
// ("{class}\device"); false when there is none. Every name is enumerated,
// then the key is closed, before the adapter is used.
bool FindWifiAdapter(AdapterSearch& search) {
  search.Found = false;
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, PowerStateKey, 0, 0, &key) != ERROR_SUCCESS) return false;
  EnumerateNames(key, false, KeepAdapter, &search);
  RegCloseKey(key);
  return search.Found;
}

// Toggling between on and idle; a failed query counts as not idle.
DWORD ToggledOnOrIdle() {
  DWORD flags = 0;
  if (GetSystemPowerState(NULL, 0, &flags) == ERROR_SUCCESS && (flags & POWER_STATE_IDLE))
    return POWER_STATE_ON;
  return POWER_STATE_IDLE;
}

DWORD RequestedPowerState(LONG powerType) {
  switch (powerType) {
    case PowerToggleIdle: return ToggledOnOrIdle();
    case PowerSuspend: return POWER_STATE_SUSPEND;
    case PowerReset: return POWER_STATE_RESET;
    default: return 0;  // a request that names no state
  }
}

// A zeroed DEVMODE asking for `fields`; dmSize is the platform's own size
// of the record (192 bytes on the device).
void PrepareDevMode(DEVMODEW& mode, DWORD fields) {
  memset(&mode, 0, sizeof mode);
  mode.dmSize = (WORD)sizeof mode;
  mode.dmFields = fields;
}

DWORD OrientationForAngle(LONG angle) {
  switch (angle) {
    case 1: return DMDO_90;
    case 2: return DMDO_180;
    case 3: return DMDO_270;
    default: return DMDO_0;
  }
}

// Type 1 steps a quarter turn: 0 -> 270 -> 180 -> 90 -> 0.
DWORD NextOrientation(const RotateScreenPayload& action, DWORD current) {
  if (action.RotationType == RotationToggle)
    return current != DMDO_0 ? DMDO_0 : OrientationForAngle(action.RotationAngle);
  if (action.RotationType != RotationStep) return DMDO_0;
  switch (current) {
    case DMDO_0: return DMDO_270;
    case DMDO_270: return DMDO_180;
    case DMDO_180: return DMDO_90;
    default: return DMDO_0;
  }
}

// The current orientation, or false when the display cannot report it.
bool QueryOrientation(DWORD* orientation) {
  DEVMODEW mode;
  PrepareDevMode(mode, DM_DISPLAYQUERYORIENTATION);
  if (ChangeDisplaySettingsEx(NULL, &mode, NULL, CDS_TEST, NULL) != DISP_CHANGE_SUCCESSFUL) return false;
  PrepareDevMode(mode, DM_DISPLAYORIENTATION);
  if (ChangeDisplaySettingsEx(NULL, &mode, NULL, CDS_TEST, NULL) != DISP_CHANGE_SUCCESSFUL) return false;
  *orientation = mode.dmDisplayOrientation;
  return true;
}

}  // namespace

volatile LONG ReplayedKey;
volatile LONG ReplayThread;

bool IsReplayedKeyOnThisThread(INT keyIndex) {
  LONG thread = ReadShared(&ReplayThread);
  return thread != 0 && ReadShared(&ReplayedKey) == keyIndex && thread == (LONG)GetCurrentThreadId();
}

void ToggleWifi() {
  AdapterSearch search;
  if (!FindWifiAdapter(search)) return;
  PVOID name = search.Name;
  CEDEVICE_POWER_STATE state = PwrDeviceUnspecified;
  if (GetDevicePower(name, POWER_NAME, &state) != ERROR_SUCCESS) return;
  // A powered-down adapter comes fully on; one in D0 to D3 goes down.
  SetDevicePower(name, POWER_NAME, state == D4 ? D0 : D4);
}

void PowerControl(const PowerControlPayload& action) {
  SetSystemPowerState(NULL, RequestedPowerState(action.PowerType), POWER_FORCE);
}

// The new orientation is set even when it equals the current one.
void RotateScreen(const RotateScreenPayload& action) {
  DWORD current;
  if (!QueryOrientation(&current)) return;
  DEVMODEW mode;
  PrepareDevMode(mode, DM_DISPLAYORIENTATION);
  mode.dmDisplayOrientation = NextOrientation(action, current);
  ChangeDisplaySettingsEx(NULL, &mode, NULL, CDS_RESET, NULL);
}

// Only the first listed connection is ended. More connections than the
// buffer holds make the enumeration fail, and then none is.
void HangUpConnection() {
  RASCONN connections[RasConnectionSlots];
  memset(connections, 0, sizeof connections);
  connections[0].dwSize = sizeof(RASCONN);  // 52 bytes on the device
  DWORD size = sizeof connections;
  DWORD count = 0;
  if (RasEnumConnections(connections, &size, &count) != 0 || count == 0) return;
  RasHangUp(connections[0].hrasconn);
}

// Down, hold, up for the owner's key, 10 ms apart, each with the tick count
// of its own moment. StateLock stays held through the waits. A replay made
// from inside another one (the host offering another key to KeyTrap from its
// entry point) gives the outer one its marker back when it ends.
void NativeKeyPress(const WindowRule& rule) {
  HostEntryPoint down = Host.HostKeyDown;
  HostEntryPoint hold = Host.HostKeyHold;
  HostEntryPoint up = Host.HostKeyUp;
  if (!down || !hold || !up || !rule.Owner) return;
  DWORD key = (DWORD)rule.Owner->KeyIndex;
  LONG outerKey = ReadShared(&ReplayedKey);
  LONG outerThread = ReadShared(&ReplayThread);
  InterlockedExchange(&ReplayedKey, rule.Owner->KeyIndex);
  InterlockedExchange(&ReplayThread, (LONG)GetCurrentThreadId());
  down(key, GetTickCount());
  Sleep(ReplayStepMs);
  hold(key, GetTickCount());
  Sleep(ReplayStepMs);
  up(key, GetTickCount());
  InterlockedExchange(&ReplayThread, outerThread);
  InterlockedExchange(&ReplayedKey, outerKey);
}

