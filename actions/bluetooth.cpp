// Switching Bluetooth: through the Widcomm stack's tray window when it is
// there, else through the Bluetooth utility library. The route is chosen on
// every call; what each route needs is kept for the module's life.
// Everything here runs inside ExecuteAction, so StateLock guards the caches.
#include "actions/bluetooth.h"

namespace {

struct BthUtil {
  HMODULE Library;
  BthGetModeProc GetMode;
  BthSetModeProc SetMode;
};
// Loaded on the first library-route call; retried while the library cannot
// be loaded or lacks an entry point. Freed at unload.
BthUtil BthUtilCache;

struct WidcommIds {
  UINT GetStackStatus;
  UINT SetStackConfig;
};
// Registered on the first message-route call; 0 means not yet.
WidcommIds WidcommMessageIds;

void ToggleThroughTray(HWND tray) {
  WidcommIds& ids = WidcommMessageIds;
  if (!ids.GetStackStatus || !ids.SetStackConfig) {
    ids.GetStackStatus = RegisterWindowMessageW(TEXT("WIDCOMM_WM_GETSTACKSTATUS"));
    ids.SetStackConfig = RegisterWindowMessageW(TEXT("WIDCOMM_WM_SETSTACKCONFIG"));
  }
  LRESULT status = SendMessageW(tray, ids.GetStackStatus, 0, 0);
  SendMessageW(tray, ids.SetStackConfig, status == 0 ? 1 : 0, 0);
}

// True once both entry points are at hand. The library, once loaded, stays
// loaded; a missing export is looked up again on the next call.
bool BthUtilReady() {
  BthUtil& cache = BthUtilCache;
  if (cache.GetMode && cache.SetMode) return true;
  if (!cache.Library) cache.Library = LoadLibraryW(TEXT("bthutil.dll"));
  if (!cache.Library) return false;
  cache.GetMode = GetProcAddressAs<BthGetModeProc>(cache.Library, TEXT("BthGetMode"));
  cache.SetMode = GetProcAddressAs<BthSetModeProc>(cache.Library, TEXT("BthSetMode"));
  return cache.GetMode && cache.SetMode;
}

void ToggleThroughLibrary(bool discoverable) {
  if (!BthUtilReady()) return;
  DWORD mode = BTH_POWER_OFF;
  if (BthUtilCache.GetMode(&mode) != 0) return;
  DWORD on = discoverable ? BTH_DISCOVERABLE : BTH_CONNECTABLE;
  BthUtilCache.SetMode(mode == BTH_POWER_OFF ? on : BTH_POWER_OFF);
}

}  // namespace

void ToggleBluetooth(const ToggleBluetoothPayload& action) {
  HWND tray = FindWindowW(TEXT("WCE_BTTRAY"), NULL);
  if (tray)
    ToggleThroughTray(tray);
  else
    ToggleThroughLibrary(action.Discoverable != 0);
}

// The entry points go with the library, so nothing can call into it after.
void ReleaseActionCache() {
  if (BthUtilCache.Library) FreeLibrary(BthUtilCache.Library);
  BthUtilCache = BthUtil();
}
