// tapmux.dll: the module-wide runtime state and the two exports.
// Every item is zero, null or none when the module is loaded.
#pragma once

#include "config/model.h"
#include "platform/platform.h"

#include <atomic>
#include <cstdint>
#include <vector>

#if defined(_WIN32)
#define TAPMUX_EXPORT extern "C" __declspec(dllexport)
#define TAPMUX_ENTRY extern "C"
#define TAPMUX_CDECL __cdecl
#else
#define TAPMUX_EXPORT extern "C" __attribute__((visibility("default")))
#define TAPMUX_ENTRY extern "C" __attribute__((visibility("default")))
#define TAPMUX_CDECL
#endif

// ------------------------------------------------------------ the exports
TAPMUX_EXPORT void TAPMUX_CDECL Init(DWORD_PTR addressInsideHost, DWORD rvaKeyDown, DWORD rvaKeyUp,
                                     DWORD rvaKeyHold, DWORD rvaKeyTablePointer, DWORD keyCount);
TAPMUX_EXPORT INT TAPMUX_CDECL KeyTrap(INT eventType, INT keyIndex);

// The DLL entry point: load and unload steps.
TAPMUX_ENTRY BOOL WINAPI DllMain(HANDLE module, DWORD reason, LPVOID reserved);

// ------------------------------------------------------- the host binding
// A host entry point: entry(keyIndex, tickCount); its result is ignored.
typedef void(TAPMUX_CDECL* HostEntryPoint)(DWORD keyIndex, DWORD tickCount);

// One entry of the host's key table: the address of the key's name (wide,
// zero-terminated) or 0, then four words the module does not read.
struct HostKeyTableEntry {
  DWORD_PTR Name;
  DWORD Unused[4];
};

struct HostBinding {
  std::atomic<HostEntryPoint> HostKeyDown{nullptr};
  std::atomic<HostEntryPoint> HostKeyUp{nullptr};
  std::atomic<HostEntryPoint> HostKeyHold{nullptr};
  std::atomic<LONG> FnKeyIndex{0};  // 0: the host has no FN key
  std::vector<BYTE> KeyNameList;
  std::atomic<DWORD> KeyNameListLength{0};
};
extern HostBinding Host;

// ------------------------------------------------------- threads and events
extern CRITICAL_SECTION StateLock;
extern HANDLE StopEvent;
extern HANDLE GestureEvent;
extern HANDLE VibrateEvent;
extern HANDLE VibrateStopEvent;
extern std::atomic<LONG> PendingPulseCount;
extern std::atomic<LONG> ControlThreadFinished;
extern std::atomic<LONG> GestureThreadFinished;
extern std::atomic<LONG> VibrationThreadFinished;
extern std::atomic<LONG> StateWatchThreadFinished;
extern HANDLE VibrationThreadHandle;

// --------------------------------------------------------------- key path
// The key whose key-down the hook last took, read and written as one unit.
class SharedKeyId {
 public:
  KeyId Load() const;
  void Store(const KeyId& id);

 private:
  std::atomic<uint64_t> word_{Pack(NoKey)};
  static uint64_t Pack(const KeyId& id);
};
extern SharedKeyId LastKeyDown;

// ------------------------------------------------------------ control link
extern std::atomic<LONG> LearningMode;
extern std::atomic<HWND> LearningWindow;
extern std::atomic<UINT> KeyEventMessage;  // id of "_KEY_EVENT_MESSAGE_"
extern std::atomic<HWND> ControlWindow;

// ------------------------------------------------------------ device state
extern std::atomic<LONG> FnLayerState;  // 0 off, 2 or 1 on (one or two FN presses to leave)
extern std::atomic<LONG> DeviceLocked;

// ------------------------------------------------------------ configuration
// The configuration in force. Readers (KeyTrap on any thread, the gesture
// thread's walk, an action in progress) hold it through a ConfigReader, each
// in a hazard slot of its own, so holds nest and overlap on any thread; a
// reload publishes a new one and releases the old one once no slot holds it.
// A reader that finds every slot taken holds the initial configuration, in
// which nothing is bound.
const int ReaderSlotCount = 8;

class ConfigReader {
 public:
  ConfigReader();
  ~ConfigReader();
  ConfigReader(const ConfigReader&) = delete;
  ConfigReader& operator=(const ConfigReader&) = delete;
  const Configuration& operator*() const { return *config_; }
  const Configuration* operator->() const { return config_; }

 private:
  int slot_;  // -1: no slot was free
  Configuration* config_;
};

// ------------------------------------------------------------ held keys
// The remapped keys the module holds down in the system: the host's key
// index, the binding the key-down was taken under, and the virtual key it
// pressed. A key stays here until its physical key-up, whatever reloads,
// foreground changes or the lock do meanwhile, so that every key the module
// presses gets exactly one key-up; unload releases what is left. Written
// under StateLock by KeyTrap and read there; HeldKeyCount is also read
// without the lock, on every key-up.
struct HeldKey {
  LONG KeyIndex;
  KeyId Key;
  BYTE Vk;
};
const LONG HeldKeyCapacity = 16;
extern HeldKey HeldKeys[HeldKeyCapacity];
extern std::atomic<LONG> HeldKeyCount;

// The host's thread: the thread that called Init. The FN-key flags and the
// foreground process cache are its own; KeyTrap on another thread keeps
// its own for the call.
extern std::atomic<DWORD> HostThreadId;

// Requests one vibration pulse.
void RequestPulse();
