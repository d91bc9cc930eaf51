// The configuration in force, its readers and its release.
//
// Readers hold the configuration through hazard slots, one per reading
// thread (the host's thread, the gesture thread): a reader stores the
// published pointer in its slot and checks that it is still the one
// published, retrying otherwise; from then on the publisher sees the hold.
// Publishing exchanges the pointer and retires the old configuration; a
// retired configuration is freed once no slot holds it. Readers never wait,
// and only the control thread (or the unloading thread) publishes and frees.
#include "config/loader.h"
#include "tapmux.h"

#include <algorithm>

namespace {

// In force before the first load: empty tables and the default settings.
Configuration InitialConfiguration;
std::atomic<Configuration*> Published{&InitialConfiguration};
std::atomic<Configuration*> Held[ReaderSlotCount];
// Holds nested on a slot's own thread share the outermost hold.
int HoldDepth[ReaderSlotCount];
std::vector<Configuration*> Retired;

bool IsHeld(const Configuration* config) {
  for (const auto& slot : Held)
    if (slot.load() == config) return true;
  return false;
}

bool HoldsRemappedKey(const Configuration& config) {
  for (const auto& entry : config.Presses)
    if (entry.second->RemapHeld) return true;
  return false;
}

// Sends the key-up of every remapped key still held down in `config`, which
// would otherwise stay down in the system once `config` is out of force: the
// key its key-down pressed, even when a gesture sequence of the same key has
// replaced its rule in CurrentRule since.
void ReleaseRemappedKeys(Configuration& config) {
  for (auto& entry : config.Presses) {
    PressState& press = *entry.second;
    if (!press.RemapHeld) continue;
    keybd_event(press.HeldKeyCode, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
    press.RemapHeld = false;
    press.PressTimes.clear();
    press.Idle = true;
  }
}

// The hook may still be working on `config`'s press records, so they are
// changed under StateLock; the lock is taken only when there is a key to
// release, which also keeps a load usable where no StateLock exists.
void ReleaseRemappedKeysLocked(Configuration& config) {
  if (!HoldsRemappedKey(config)) return;
  EnterCriticalSection(&StateLock);
  ReleaseRemappedKeys(config);
  LeaveCriticalSection(&StateLock);
}

// No reader can reach a configuration that is neither published nor held,
// so its records are released without the lock; a key a late reader pressed
// in it after it was retired is released here.
void Free(Configuration* config) {
  ReleaseRemappedKeys(*config);
  delete config;
}

void FreeUnheld() {
  auto unheld = std::stable_partition(Retired.begin(), Retired.end(), IsHeld);
  std::for_each(unheld, Retired.end(), Free);
  Retired.erase(unheld, Retired.end());
}

void Retire(Configuration* config) {
  if (config != &InitialConfiguration) Retired.push_back(config);
}

}  // namespace

ConfigReader::ConfigReader(ReaderSlot slot) : slot_(slot), config_(nullptr) {
  if (HoldDepth[slot]++ > 0) {
    config_ = Held[slot].load();
    return;
  }
  Configuration* config = Published.load();
  for (;;) {
    Held[slot].store(config);
    Configuration* now = Published.load();
    if (now == config) break;
    config = now;
  }
  config_ = config;
}

ConfigReader::~ConfigReader() {
  if (--HoldDepth[slot_] == 0) Held[slot_].store(nullptr);
}

Configuration* CurrentConfiguration() { return Published.load(); }

void PublishConfiguration(Configuration* next) {
  Configuration* old = Published.exchange(next);
  ReleaseRemappedKeysLocked(*old);
  Retire(old);
  FreeUnheld();
}

void FreeAllConfigurations() {
  Retire(Published.exchange(&InitialConfiguration));
  std::for_each(Retired.begin(), Retired.end(), Free);
  Retired.clear();
}
