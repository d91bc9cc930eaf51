// The configuration in force, its readers and its release.
//
// Configurations live in a small pool, and a 32-bit word names the one
// published by its place there. Readers hold a configuration through hazard
// slots, one per hold: a reader claims a free slot by storing the published
// place in it, then checks that it is still the one published, retrying
// otherwise; from then on the publisher sees the hold. A hold nested on the
// same thread or made on another thread has a slot of its own, so it never
// disturbs one in progress. Publishing exchanges the word under StateLock,
// so that no action of the old configuration starts once the new one is in
// force (actions run under StateLock and check first); a retired
// configuration is freed once no slot holds it. Readers never wait, and
// only the control thread (or the unloading thread) publishes and frees.
#include "config/loader.h"
#include "tapmux.h"

namespace {

// Every configuration that is in force or still held: place 0 is the one in
// force before the first load (empty tables, the default settings), never
// freed. A place is written by the control thread only, before it is
// published; readers read the place they hold.
const LONG PoolSize = ReaderSlotCount + 2;
Configuration InitialConfiguration = {
    {300, 300, 0, 0, 0}, {NULL, 0}, {NULL, 0}, {NULL, 0}, NULL, NULL, 0, {NULL, 0}, {NULL, NULL, 0, FALSE}};
Configuration* Pool[PoolSize] = {&InitialConfiguration};

// The place published. Written by the control thread (interlocked, under
// StateLock); read by every reader.
volatile LONG Published;
// The place each reader holds, plus one; 0 for a free slot. Written by the
// slot's reader; read by the control thread to free what no one holds.
volatile LONG Held[ReaderSlotCount];

bool IsHeld(LONG place) {
  for (int slot = 0; slot < ReaderSlotCount; slot++)
    if (ReadShared(&Held[slot]) == place + 1) return true;
  return false;
}

void FreeUnheld() {
  LONG published = ReadShared(&Published);
  for (LONG place = 1; place < PoolSize; place++) {
    if (Pool[place] == NULL || place == published || IsHeld(place)) continue;
    FreeConfiguration(Pool[place]);
    Pool[place] = NULL;
  }
}

LONG FreePlace() {
  for (LONG place = 1; place < PoolSize; place++)
    if (Pool[place] == NULL) return place;
  return -1;
}

}  // namespace

ConfigReader::ConfigReader() : slot_(-1), config_(&InitialConfiguration) {
  LONG place = ReadShared(&Published);
  for (int slot = 0; slot < ReaderSlotCount; slot++) {
    if (InterlockedCompareExchange(&Held[slot], place + 1, 0) != 0) continue;
    slot_ = slot;
    for (LONG now = ReadShared(&Published); now != place; now = ReadShared(&Published)) {
      place = now;
      InterlockedExchange(&Held[slot], place + 1);
    }
    config_ = Pool[place];
    return;
  }
}

ConfigReader::~ConfigReader() {
  if (slot_ >= 0) InterlockedExchange(&Held[slot_], 0);
}

Configuration* CurrentConfiguration() { return Pool[ReadShared(&Published)]; }

void PublishConfiguration(Configuration* next) {
  FreeUnheld();
  LONG place = FreePlace();
  if (place < 0) {
    FreeConfiguration(next);
    return;
  }
  Pool[place] = next;
  EnterCriticalSection(&StateLock);
  InterlockedExchange(&Published, place);
  LeaveCriticalSection(&StateLock);
  FreeUnheld();
}

void FreeConfiguration(Configuration* config) {
  FreeArena(config->Memory);
  LocalFree(config);
}

void FreeAllConfigurations() {
  InterlockedExchange(&Published, 0);
  for (LONG place = 1; place < PoolSize; place++) {
    if (Pool[place] != NULL) FreeConfiguration(Pool[place]);
    Pool[place] = NULL;
  }
}
