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
#include "config/publication.h"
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


bool IsHeld(LONG place) {
  for (int slot = 0; slot < ReaderSlotCount; slot++)
    if (ReadShared(&HeldPlaces[slot]) == place + 1) return true;
  return false;
}

void FreeUnheld() {
  LONG published = ReadShared(&PublishedPlace);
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

// The place published. Written by the control thread (interlocked, under
// StateLock); read by every reader.
volatile LONG PublishedPlace;
// The place each reader holds, plus one; 0 for a free slot. Written by the
// slot's reader; read by the control thread to free what no one holds.
volatile LONG HeldPlaces[ReaderSlotCount];
Configuration* const* const ConfigurationPool = Pool;

// The first slot is taken by another hold, or shows a place no longer
// published: another slot, or the place now published.
void ConfigReader::Hold(LONG place, bool holdsFirst) {
  slot_ = 0;
  if (!holdsFirst) {
    for (slot_ = 1; slot_ < ReaderSlotCount; slot_++)
      if (InterlockedCompareExchange(&HeldPlaces[slot_], place + 1, 0) == 0) break;
  }
  if (slot_ == ReaderSlotCount) {
    slot_ = -1;
    config_ = Pool[0];
    return;
  }
  for (LONG now = ReadShared(&PublishedPlace); now != place; now = ReadShared(&PublishedPlace)) {
    place = now;
    InterlockedExchange(&HeldPlaces[slot_], place + 1);
  }
  config_ = Pool[place];
}

Configuration* CurrentConfiguration() { return Pool[ReadShared(&PublishedPlace)]; }

void PublishConfiguration(Configuration* next) {
  FreeUnheld();
  LONG place = FreePlace();
  if (place < 0) {
    FreeConfiguration(next);
    return;
  }
  Pool[place] = next;
  EnterCriticalSection(&StateLock);
  InterlockedExchange(&PublishedPlace, place);
  LeaveCriticalSection(&StateLock);
  FreeUnheld();
}

void FreeConfiguration(Configuration* config) {
  FreeArena(config->Memory);
  LocalFree(config);
}

void FreeAllConfigurations() {
  InterlockedExchange(&PublishedPlace, 0);
  for (LONG place = 1; place < PoolSize; place++) {
    if (Pool[place] != NULL) FreeConfiguration(Pool[place]);
    Pool[place] = NULL;
  }
}
