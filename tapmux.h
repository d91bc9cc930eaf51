// tapmux.dll: the module-wide runtime state and the two exports.
//
// Every item is zero, null or none when the module is loaded. Shared words
// are 32 bits wide: they are written only with the platform's interlocked
// calls and read with ReadShared (platform/platform.h). Where a value is
// wider (a pointer, a window handle on a 64-bit build), it is either written
// once before any other thread can read it, or carried in a 32-bit word.
//
// StateLock guards every PressState, the exchange that publishes a
// configuration, ExecuteAction's clearing of LastKeyDown and the system
// actions' caches; every action runs with it held. The key path takes it
// only to change a press record; the held keys are lock-free.
#pragma once

#include "config/model.h"
#include "platform/platform.h"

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
// KeyTrap's event types the module acts on; the host reports 3, 4 and 5 too.
const INT KeyDown = 1;
const INT KeyUp = 2;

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

// Written by Init on the host's thread. The entry points are written before
// the host's first KeyTrap and read by KeyTrap and by actions, which follow
// a KeyTrap through StateLock. KeyNameList is written before
// KeyNameListLength, which the control thread reads first.
struct HostBinding {
  HostEntryPoint HostKeyDown;
  HostEntryPoint HostKeyUp;
  HostEntryPoint HostKeyHold;
  volatile LONG FnKeyIndex;  // 0: the host has no FN key; read by KeyTrap and the control thread
  BYTE* KeyNameList;         // LocalAlloc'd; freed at unload
  volatile LONG KeyNameListLength;
};
extern HostBinding Host;

// The host's thread: the thread that called Init (written by Init). The FN
// key's flags and the foreground process cache are its own; KeyTrap on
// another thread keeps flags of its own for the call.
extern volatile LONG HostThreadId;

// ------------------------------------------------------- threads and events
// Created and closed by the load and unload steps; read by every thread.
extern CRITICAL_SECTION StateLock;
extern HANDLE StopEvent;
extern HANDLE GestureEvent;
extern HANDLE VibrateEvent;
extern HANDLE VibrateStopEvent;
// Raised by KeyTrap and ExecuteAction, lowered by the vibration thread.
extern volatile LONG PendingPulseCount;
// Each set by its own thread as its last act; read by the unloading thread
// (and VibrationThreadFinished, cleared after a stop, by the control thread).
extern volatile LONG ControlThreadFinished;
extern volatile LONG GestureThreadFinished;
extern volatile LONG VibrationThreadFinished;
extern volatile LONG StateWatchThreadFinished;
// Written by the control thread and the unloading thread only.
extern HANDLE VibrationThreadHandle;
// Set by the vibration thread as its very first act (cleared with its
// finished flag after a stop): a thread not started yet when the module
// unloads is left suspended instead of waited for.
extern volatile LONG VibrationThreadStarted;

// --------------------------------------------------------------- key path
// The key whose key-down the hook last took, as one 32-bit word: the key
// index shifted left by one, the FN layer in bit 0 (none is index -1 on
// layer 0). Written whole with one interlocked exchange, by KeyTrap (the
// remapped key-down without StateLock) and by ExecuteAction under it, and
// read whole, so no reader sees half of one write and none waits for a
// writer. A key whose index does not fit 31 bits, which no host's key table
// reaches, is stored as none.
const LONG NoKeyWord = -2;  // none, encoded
struct SharedKeyId {
  volatile LONG Word;
  KeyId Load() const { return Decode(ReadShared(&Word)); }
  void Store(const KeyId& id) { InterlockedExchange(&Word, Encode(id)); }
  static LONG Encode(const KeyId& id) {
    LONG word = (LONG)((DWORD)id.KeyIndex << 1) | (id.FnLayer ? 1 : 0);
    return word >> 1 == id.KeyIndex ? word : NoKeyWord;
  }
  static KeyId Decode(LONG word) {
    KeyId id = {word >> 1, (BYTE)(word & 1)};
    return id;
  }
};
extern SharedKeyId LastKeyDown;

// ------------------------------------------------------------ control link
// Written by the control thread; read by KeyTrap (LearningMode first; the
// window is stored before the mode is switched on, cleared before it is
// switched off). Window handles are carried as 32-bit words, which is what
// a window handle is on every platform the module runs on.
extern volatile LONG LearningMode;
extern volatile LONG LearningWindow;
extern volatile LONG KeyEventMessage;  // id of "_KEY_EVENT_MESSAGE_"
// Written by the control thread; read by the unloading thread.
extern volatile LONG ControlWindow;

inline LONG WindowWord(HWND window) { return (LONG)(LONG_PTR)window; }
inline HWND WordWindow(LONG word) { return (HWND)(LONG_PTR)word; }

// ------------------------------------------------------------ device state
// Written by the state watcher; read by KeyTrap.
extern volatile LONG FnLayerState;  // 0 off, 2 or 1 on (one or two FN presses to leave)
extern volatile LONG DeviceLocked;

// ------------------------------------------------------------ configuration
// The configuration in force. Readers (KeyTrap on any thread, the gesture
// thread's walk, an action in progress) hold it through a ConfigReader, each
// in a hazard slot of its own, so holds nest and overlap on any thread; a
// reload publishes a new one and releases the old one once no slot holds it.
// A reader that finds every slot taken holds the initial configuration, in
// which nothing is bound.
const int ReaderSlotCount = 8;

// Every configuration in force or still held, by its place; place 0 is the
// initial one. The place published, and the place each hazard slot holds
// plus one (0: a free slot). See config/publication.cpp.
const LONG ConfigurationPoolSize = ReaderSlotCount + 2;
extern Configuration* ConfigurationPool[ConfigurationPoolSize];
struct ConfigurationPlaces {
  volatile LONG Published;
  volatile LONG Held[ReaderSlotCount];
};
extern ConfigurationPlaces Places;
// What a reader that found every slot taken gives back instead of a slot.
extern volatile LONG NoHeldPlace;

class ConfigReader {
 public:
  ConfigReader();
  ~ConfigReader() { InterlockedExchange(slot_, 0); }
  const Configuration& operator*() const { return *config_; }
  const Configuration* operator->() const { return config_; }
  // The first slot, claimed with a place no longer published, given the
  // place published now, which it returns (KeyTrap holds it so, inline).
  static LONG HoldFirstAgain();

 private:
  ConfigReader(const ConfigReader&);
  ConfigReader& operator=(const ConfigReader&);
  void Hold(LONG place, bool holdsFirst);
  volatile LONG* slot_;  // the slot held, or NoHeldPlace when none was free
  Configuration* config_;
};

// The hold is claimed with the place read before it, then checked: once
// the slot shows a place that is still the one published, the publisher
// sees the hold before it can free that configuration. The first slot is
// tried at once (it is free unless holds overlap); the rest out of line.
inline ConfigReader::ConfigReader() : slot_(&Places.Held[0]) {
  LONG place = ReadShared(&Places.Published);
  bool holdsFirst = InterlockedCompareExchange(&Places.Held[0], place + 1, 0) == 0;
  if (!holdsFirst || ReadShared(&Places.Published) != place) {
    Hold(place, holdsFirst);
    return;
  }
  config_ = ConfigurationPool[place];
}

// ------------------------------------------------------------ held keys
// The host keys whose key-down the module took and whose key-up has not
// come yet: a remapped key with the virtual key it pressed, a gesture key
// with the FN layer it was taken under. A key stays here until its physical
// key-up, whatever reloads, foreground changes or the lock do meanwhile, so
// that the host never gets a key-up it did not see pressed and every key the
// module presses gets exactly one key-up; unload releases what is left.
//
// No lock guards the table: KeyTrap may run on two threads at once, and an
// action holds StateLock for as long as it runs. A slot's State changes by a
// compare-exchange from the value a thread read, or by the thread that has
// claimed the slot (hook/held_keys.h); a slot another thread has claimed is
// passed over, never waited for. HeldKeyCount counts the slots in use, so
// that a key-up finds an empty table without looking. Unload empties the
// table once no other thread can be in it.
struct HeldKey {
  volatile LONG State;     // 0 free, 1 claimed, else the press's stamp and what its key-down did
  volatile LONG KeyIndex;  // the host's key index, while the slot is in use
};
const LONG HeldKeyCapacity = 16;  // a power of two
extern HeldKey HeldKeys[HeldKeyCapacity];
extern volatile LONG HeldKeyCount;
extern volatile LONG HeldKeyStamps;  // presses stamped so far

// Requests one vibration pulse.
void RequestPulse();
