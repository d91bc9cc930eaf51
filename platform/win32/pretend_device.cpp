#include "platform/win32/pretend_device.h"

#include <string>

namespace pretend {
namespace {

// Windows CE's values, as platform/win32/ce_calls.h gives them.
const DWORD PowerStateOn = 0x00010000;
const DWORD Dmdo0 = 0, Dmdo90 = 1, Dmdo180 = 2, Dmdo270 = 4;

void MakeBootState(Device& d) {
  InitializeSRWLock(&d.Lock);
  d.SystemState = PowerStateOn;
  d.Orientation = Dmdo0;
  d.Orientations = Dmdo90 | Dmdo180 | Dmdo270;
  d.ReportsOrientations = TRUE;
  d.WindowManagerReady = TRUE;
  d.ShellReady = TRUE;
  d.NextConnection = 1;
}

Device* Map() {
  std::wstring name = L"Local\\TapmuxPretendDevice-" + std::to_wstring(GetCurrentProcessId());
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, sizeof(Device), name.c_str());
  // Kept open for the process's life: the block lives as long as a handle does.
  Device* d = mapping ? (Device*)MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Device)) : NULL;
  if (!d) ExitProcess(3);  // a process without its device has nothing to run on
  if (InterlockedCompareExchange(&d->Made, 1, 0) == 0) {
    MakeBootState(*d);
    InterlockedExchange(&d->Made, 2);
  }
  while (d->Made != 2) Sleep(0);
  return d;
}

}  // namespace

Device& Shared() {
  static Device* device = Map();
  return *device;
}

LONG DeviceState(const Device& device, LPCWSTR name) {
  for (DWORD i = 0; i < device.DeviceCount; i++)
    if (_wcsicmp(device.Devices[i].Name, name) == 0) return device.Devices[i].State;
  return 0;
}

void SetDeviceState(Device& device, LPCWSTR name, LONG state) {
  DWORD i = 0;
  while (i < device.DeviceCount && _wcsicmp(device.Devices[i].Name, name) != 0) i++;
  if (i == MaxDevices) return;
  if (i == device.DeviceCount) {
    lstrcpynW(device.Devices[i].Name, name, MaxDeviceName);
    device.DeviceCount++;
  }
  device.Devices[i].State = state;
}

}  // namespace pretend
