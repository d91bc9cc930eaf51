// The module-wide runtime state, zero, null or none at load.
#include "tapmux.h"

HostBinding Host;

CRITICAL_SECTION StateLock;
HANDLE StopEvent;
HANDLE GestureEvent;
HANDLE VibrateEvent;
HANDLE VibrateStopEvent;
std::atomic<LONG> PendingPulseCount{0};
std::atomic<LONG> ControlThreadFinished{0};
std::atomic<LONG> GestureThreadFinished{0};
std::atomic<LONG> VibrationThreadFinished{0};
std::atomic<LONG> StateWatchThreadFinished{0};
HANDLE VibrationThreadHandle;

SharedKeyId LastKeyDown;

HeldKey HeldKeys[HeldKeyCapacity];
std::atomic<LONG> HeldKeyCount{0};
std::atomic<DWORD> HostThreadId{0};

std::atomic<LONG> LearningMode{0};
std::atomic<HWND> LearningWindow{nullptr};
std::atomic<UINT> KeyEventMessage{0};
std::atomic<HWND> ControlWindow{nullptr};

std::atomic<LONG> FnLayerState{0};
std::atomic<LONG> DeviceLocked{0};

uint64_t SharedKeyId::Pack(const KeyId& id) {
  return (uint64_t)(uint32_t)id.KeyIndex << 8 | id.FnLayer;
}

KeyId SharedKeyId::Load() const {
  uint64_t word = word_.load();
  KeyId id;
  id.KeyIndex = (LONG)(uint32_t)(word >> 8);
  id.FnLayer = (BYTE)(word & 0xFF);
  return id;
}

void SharedKeyId::Store(const KeyId& id) { word_.store(Pack(id)); }
