// The run as it happened in virtual time, sorted into what --timeline
// draws: a lane per key (presses, the module's timeout windows, the
// gestures it recognised, the keys it injected for the key), a lane for
// the rest of what the device did and one for what the script changed.
// Gestures, FN-layer lookups, remaps and the windows come from the
// module's own notes and the configuration each load published (a module
// built with its explanations); from a retail module only the trace's
// presses, device lines and script changes remain. Drawn by timeline_svg.h.
#pragma once

#include "tools/names/notes.h"
#include "tools/simulation/run.h"
#include "tools/scenario/script.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// What hovering an element shows: trace lines as printed ("100 KeyTrap(1,
// 6) = 0  # Camera down, taken"), module notes ("100 # Keys\6: ..."),
// script lines ("tour.sim:14: 100 down Camera").
typedef std::vector<std::string> Hover;

// Something that happened at a moment.
struct Mark {
  int64_t time;
  std::string label;  // "" for none
  Hover hover;
};

// Something that lasted.
struct Span {
  int64_t from, to;
  std::string label;
  Hover hover;
};

// A key-down to its key-up.
struct Press {
  int64_t down, up;
  bool released;  // false: still down when the run ended (up is the run's end)
  bool taken;     // KeyTrap took the key-down (0)
  bool fn;        // the module looked the key up on the FN layer
  Hover hover;
};

// A gesture the module recognised, at the moment it did.
struct Gesture {
  int64_t time;
  std::string gesture;  // Click, DoubleClick, LongPress
  std::string action;   // the action's kind ("RunProgram"), "" when the rule has none
  int closedBy = -1;    // the key whose key-down ended the sequence; -1 when none did
  std::string closerName;
  Hover hover;
};

enum class TickKind { InjectedDown, Repeat, InjectedUp, ThroughHost, Event };

// A moment on a key's lane that is not a press of its own.
struct Tick {
  int64_t time;
  TickKind kind;
  std::string label;  // the injected key's name on a press's first injected down
  Hover hover;
};

struct KeyLane {
  int key;
  std::string name;  // from the key table, or "key N"
  std::vector<Press> presses;
  std::vector<Span> pressWindows;    // KeyPressTimeout after each key-down of a sequence
  std::vector<Span> releaseWindows;  // DoubleClickTimeout after each key-up of a sequence
  std::vector<Gesture> gestures;
  std::vector<Tick> ticks;
};

struct ScriptLane {
  std::vector<Span> foreground;  // the window in front, from one change to the next
  std::vector<Span> locked, fnLayer, learning;
  std::vector<Mark> commands;  // reloads, registry edits, the world's changes
};

struct Timeline {
  std::string script;         // the script's file name, without its folder
  int64_t from = 0, to = 0;   // the run: script time 0 (the first boot line with --boot) to its last line
  bool explained = false;     // the module wrote its notes
  std::string timeouts;       // "KeyPressTimeout 500 ms, DoubleClickTimeout 300 ms", "" when unknown
  std::vector<KeyLane> keys;  // by key index
  std::vector<Mark> device;
  std::vector<Span> pulses;  // vibration
  ScriptLane changes;
};

struct TimelineInput {
  const Script& script;
  std::string scriptName;  // as given: lines are named after it, the picture after its file name
  std::string scriptText;
  const Outcome& outcome;
  bool boot = false;
};

Timeline CollectTimeline(const TimelineInput& input);

// "A..B" in milliseconds of script time, A before B; false with *error.
bool ReadTimeRange(const std::string& text, int64_t* from, int64_t* to, std::string* error);

// The part of [*from, *to] that lies within the run's; false with *error
// when none does.
bool RangeInRun(const Timeline& run, int64_t* from, int64_t* to, std::string* error);

}  // namespace sim
