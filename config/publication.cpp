// The configuration in force, its readers and its release.
//
// Readers hold the configuration through hazard slots: a reader claims a
// free slot, stores the published pointer in it and checks that it is still
// the one published, retrying otherwise; from then on the publisher sees the
// hold. Every hold has a slot of its own, so a hold nested on the same
// thread or made on another thread never disturbs one in progress.
// Publishing exchanges the pointer under StateLock, so that no action of the
// old configuration starts once the new one is in force (actions run under
// StateLock and check first), and retires the old configuration; a retired
// configuration is freed once no slot holds it. Readers never wait, and only
// the control thread (or the unloading thread) publishes and frees.
#include "config/loader.h"
#include "tapmux.h"

#include <algorithm>

namespace {

// In force before the first load: empty tables and the default settings.
Configuration InitialConfiguration;
std::atomic<Configuration*> Published{&InitialConfiguration};
std::atomic<Configuration*> Held[ReaderSlotCount];
// 1 while a reader owns the slot; claimed and given back by that reader.
std::atomic<LONG> SlotTaken[ReaderSlotCount];
std::vector<Configuration*> Retired;

bool IsHeld(const Configuration* config) {
  for (const auto& slot : Held)
    if (slot.load() == config) return true;
  return false;
}

void Free(Configuration* config) { delete config; }

void FreeUnheld() {
  auto unheld = std::stable_partition(Retired.begin(), Retired.end(), IsHeld);
  std::for_each(unheld, Retired.end(), Free);
  Retired.erase(unheld, Retired.end());
}

void Retire(Configuration* config) {
  if (config != &InitialConfiguration) Retired.push_back(config);
}

int ClaimSlot() {
  for (int slot = 0; slot < ReaderSlotCount; slot++) {
    LONG free = 0;
    if (SlotTaken[slot].compare_exchange_strong(free, 1)) return slot;
  }
  return -1;
}

}  // namespace

ConfigReader::ConfigReader() : slot_(ClaimSlot()), config_(&InitialConfiguration) {
  if (slot_ < 0) return;
  Configuration* config = Published.load();
  for (;;) {
    Held[slot_].store(config);
    Configuration* now = Published.load();
    if (now == config) break;
    config = now;
  }
  config_ = config;
}

ConfigReader::~ConfigReader() {
  if (slot_ < 0) return;
  Held[slot_].store(nullptr);
  SlotTaken[slot_].store(0);
}

Configuration* CurrentConfiguration() { return Published.load(); }

void PublishConfiguration(Configuration* next) {
  EnterCriticalSection(&StateLock);
  Configuration* old = Published.exchange(next);
  LeaveCriticalSection(&StateLock);
  Retire(old);
  FreeUnheld();
}

void FreeAllConfigurations() {
  Retire(Published.exchange(&InitialConfiguration));
  std::for_each(Retired.begin(), Retired.end(), Free);
  Retired.clear();
}
