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
  PowerDevice Devices[MaxDevices];    // the devices the power manager knows, set by name
  DWORD DeviceCount;
  // A script's `fail F [from N] [once]` for a call the pretend device
  // answers: the N-th call of F from then on fails, and unless `once` every
  // one after it. Empty: none fails.
  char FailingCall[32];
  DWORD FailFrom;              // counts down to 1, the call that fails
  BOOL FailAlways;
};

// The calls whose failure a script can ask for: the ones answered here.
bool AnswersCall(const char* name);
// Whether this call of `name` is one the script asked to fail.
bool Fails(Device& device, const char* name);

// This process's device, made with a device's state at boot on first use:
// on, upright with every orientation offered, every API set ready, the
// radio off, no connection, no device known.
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

// The state of the device named `name`, -1 for a device the power manager
// does not know, and setting it (the host's, which makes the device known).
LONG DeviceState(const Device& device, LPCWSTR name);
void SetDeviceState(Device& device, LPCWSTR name, LONG state);

}  // namespace pretend
