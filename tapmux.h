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
// The configuration in force. Readers (the host's thread in KeyTrap, the
// gesture thread, an action in progress) hold it through a ConfigReader; a
// reload publishes a new one and releases the old one once no reader holds it.
enum ReaderSlot { HostReader = 0, GestureReader = 1, ReaderSlotCount = 2 };

class ConfigReader {
 public:
  explicit ConfigReader(ReaderSlot slot);
  ~ConfigReader();
  ConfigReader(const ConfigReader&) = delete;
  ConfigReader& operator=(const ConfigReader&) = delete;
  const Configuration& operator*() const { return *config_; }
  const Configuration* operator->() const { return config_; }

 private:
  ReaderSlot slot_;
  Configuration* config_;
};

// Requests one vibration pulse.
void RequestPulse();
