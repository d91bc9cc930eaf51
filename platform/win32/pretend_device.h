// The pretend device behind the Windows CE calls that would act on the
// machine running the program (power, display, data connections, the API
// sets' readiness, the Bluetooth radio): the state a device would have, in
// one block of memory per process (a named file mapping), so that every
// module of the process sees the same device. The mappings of tapmux.dll
// answer from it and change it; a host program sets it as the world of its
// script changes, and the test's bthutil.dll keeps its radio there.
// Plain data; `Lock` guards everything after it, in whichever module.
#pragma once

#include <windows.h>

namespace pretend {

const DWORD MaxConnections = 32;
const DWORD MaxDevices = 8;
const DWORD MaxDeviceName = 128;

struct PowerDevice {
  WCHAR Name[MaxDeviceName];  // as the caller wrote it; compared without case
  LONG State;                 // D0..D4
};

struct Device {
  volatile LONG Made;          // 0 new, 1 being made, 2 ready (set once, by the first user)
  SRWLOCK Lock;
  DWORD SystemState;           // what GetSystemPowerState reports
  DWORD SystemStateError;      // its error instead, when not 0
  DWORD Orientation;           // DMDO_*
  DWORD Orientations;          // those offered besides DMDO_0
  BOOL ReportsOrientations;    // false: a display that answers no orientation query
  BOOL WindowManagerReady;     // what IsAPIReady answers for SH_WMGR
  BOOL ShellReady;             // and for SH_SHELL
  DWORD BluetoothRadio;        // BTH_POWER_OFF, BTH_CONNECTABLE or BTH_DISCOVERABLE
  DWORD Connections[MaxConnections];  // active data connections by number, oldest first
  DWORD ConnectionCount;
  DWORD NextConnection;        // the number the next one gets (from 1)
  PowerDevice Devices[MaxDevices];    // devices set by name; every other one is D0
  DWORD DeviceCount;
};

// This process's device, made with a device's state at boot on first use:
// on, upright with every orientation offered, every API set ready, the
// radio off, no connection, every device D0.
Device& Shared();

// Holds the device's lock for its life.
class Locked {
 public:
  Locked() : device_(Shared()) { AcquireSRWLockExclusive(&device_.Lock); }
  ~Locked() { ReleaseSRWLockExclusive(&device_.Lock); }
  Device* operator->() { return &device_; }
  Device& operator*() { return device_; }

 private:
  Locked(const Locked&);
  Locked& operator=(const Locked&);
  Device& device_;
};

// The state of the device named `name` (D0 when never set), and setting it.
LONG DeviceState(const Device& device, LPCWSTR name);
void SetDeviceState(Device& device, LPCWSTR name, LONG state);

}  // namespace pretend
