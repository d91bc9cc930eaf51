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

// The one in force before the first load (empty tables, the default
// settings), at place 0, never freed.
Configuration InitialConfiguration = {
    {300, 300, 0, 0, 0}, {NULL, 0}, {NULL, 0}, {NULL, 0}, NULL, NULL, 0, {NoBindingSlots, 0, {{0}}, {0}}, {NULL, NULL, 0, FALSE}};

bool IsHeld(LONG place) {
  for (int slot = 0; slot < ReaderSlotCount; slot++)
    if (ReadShared(&Places.Held[slot]) == place + 1) return true;
  return false;
}

void FreeUnheld() {
  LONG published = ReadShared(&Places.Published);
  for (LONG place = 1; place < ConfigurationPoolSize; place++) {
    if (ConfigurationPool[place] == NULL || place == published || IsHeld(place)) continue;
    FreeConfiguration(ConfigurationPool[place]);
    ConfigurationPool[place] = NULL;
  }
}

LONG FreePlace() {
  for (LONG place = 1; place < ConfigurationPoolSize; place++)
    if (ConfigurationPool[place] == NULL) return place;
  return -1;
}

}  // namespace

// The place published, written by the control thread (interlocked, under
// StateLock) and read by every reader; and the place each reader holds,
// plus one (0 for a free slot), written by the slot's reader and read by
// the control thread to free what no one holds.
ConfigurationPlaces Places;
// Every configuration that is in force or still held, by place. A place is
// written by the control thread only, before it is published; readers read
// the place they hold.
Configuration* ConfigurationPool[ConfigurationPoolSize] = {&InitialConfiguration};

volatile LONG NoHeldPlace;

// The first slot is taken by another hold, or shows a place no longer
// published: another slot, or the place now published.
void ConfigReader::Hold(LONG place, bool holdsFirst) {
  int slot = 0;
  if (!holdsFirst) {
    for (slot = 1; slot < ReaderSlotCount; slot++)
      if (InterlockedCompareExchange(&Places.Held[slot], place + 1, 0) == 0) break;
  }
  if (slot == ReaderSlotCount) {
    slot_ = &NoHeldPlace;
    config_ = ConfigurationPool[0];
    return;
  }
  slot_ = &Places.Held[slot];
  for (LONG now = ReadShared(&Places.Published); now != place; now = ReadShared(&Places.Published)) {
    place = now;
    InterlockedExchange(slot_, place + 1);
  }
  config_ = ConfigurationPool[place];
}

LONG ConfigReader::HoldFirstAgain() {
  LONG place = ReadShared(&Places.Published);
  for (;;) {
    InterlockedExchange(&Places.Held[0], place + 1);
    LONG now = ReadShared(&Places.Published);
    if (now == place) return place;
    place = now;
  }
}

Configuration* CurrentConfiguration() { return ConfigurationPool[ReadShared(&Places.Published)]; }

void PublishConfiguration(Configuration* next) {
  FreeUnheld();
  LONG place = FreePlace();
  if (place < 0) {
    FreeConfiguration(next);
    return;
  }
  ConfigurationPool[place] = next;
  EnterCriticalSection(&StateLock);
  InterlockedExchange(&Places.Published, place);
  LeaveCriticalSection(&StateLock);
  FreeUnheld();
}

void FreeConfiguration(Configuration* config) {
  FreeArena(config->Memory);
  LocalFree(config);
}

void FreeAllConfigurations() {
  InterlockedExchange(&Places.Published, 0);
  for (LONG place = 1; place < ConfigurationPoolSize; place++) {
    if (ConfigurationPool[place] != NULL) FreeConfiguration(ConfigurationPool[place]);
    ConfigurationPool[place] = NULL;
  }
}
