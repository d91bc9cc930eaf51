/*
 * Turns a finished run (its script, its trace and what the module said) into the lanes, spans and
 * marks of a timeline. Collector reads the loads and maps trace lines to KeyTrap calls, then goes
 * through the trace once, sorting each line into a key's lane, a state of the script or a mark on
 * the device's lane. Gestures, timeout windows, the foreground and the script's commands follow,
 * since they build on what those steps gathered. Foregrounds replays the window changes to tell
 * which window is in front from one moment to the next. ReadTimeRange stands apart: it parses the
 * range option.
 */
#include "tools/timeline/timeline.h"

#include "tools/simulation/dump.h"
#include "tools/simulation/explain.h"

#include "platform/text/trace_format.h"
#include "platform/text/utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>

namespace sim {
namespace {

// The control window as the trace writes it. Messages to it are taken for the configuration
// application's, and lines that name it first are left out of the foreground changes.
const char kControlWindow[] = "<_TAPMUX_EVENTS_WND_CLASS_ \"\">";
const char* const kGestures[] = {"Click", "DoubleClick", "LongPress"};

// Base 0 reads "0x80" as 128 and "16" as 16. Text that does not begin with a number gives 0, so a
// caller that must tell the two apart checks the text first, as KeyText does.
long Int(const std::string& text) { return std::strtol(text.c_str(), nullptr, 0); }

// compare() cuts the range to the length of `text`, so a text shorter than `head` is merely
// unequal.
bool Starts(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

std::string FileName(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The quoted string after `field` ("lpFile=") in a record, without its
// quotes; "" when the field is absent or NULL.
std::string Field(const std::string& text, const std::string& field) {
  // The opening quote is part of the search, so that "lpFile=NULL" finds nothing and gives "".
  size_t at = text.find(field + "\"");
  if (at == std::string::npos) return "";
  at += field.size() + 1;
  std::string value;
  for (size_t i = at; i < text.size() && text[i] != '"'; i++) {
    // Only \" is unescaped; any other backslash is kept, as the paths in these fields need theirs.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"') i++;
    value += text[i];
  }
  return value;
}

// A window as the trace writes it, "<Class "Title">", by its title, or by
// its class when it has none.
std::string WindowName(const std::string& window) {
  size_t quote = window.find(" \"");
  if (window.size() < 2 || quote == std::string::npos) return window;
  // The 4 stands for the blank and quote before the title and the quote and bracket after it. In
  // <Edit "Notes"> the blank is at 5 and the size is 14, so the title is the 14 - 5 - 4 = 5
  // characters from 7 on.
  std::string title = window.substr(quote + 2, window.size() - quote - 4);
  return title.empty() ? window.substr(1, quote - 1) : title;
}

// "6" or "FN+6": the key index and the layer.
bool KeyText(const std::string& text, int* key, bool* fn) {
  *fn = Starts(text, "FN+");
  // Digits only: strtol would also take a sign, a leading blank or trailing text. *fn is set even
  // when the text is refused, *key is not.
  std::string digits = text.substr(*fn ? 3 : 0);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  *key = (int)Int(digits);
  return true;
}

// "Keys\6: Click (why): runs RunProgram" or "...: the rule has no Click action".
struct GestureNote {
  int key;
  bool fn;
  // `why` is the text between the brackets; `action` stays empty when the rule has none for the
  // gesture.
  std::string gesture, why, action;
};

bool ReadGesture(const std::string& text, GestureNote* g) {
  if (!Starts(text, "Keys\\")) return false;
  // The first ": " ends the key. "Keys\FN+6: Click (why): runs RunProgram" gives the key text
  // "FN+6", and the rest is matched against the gesture names.
  size_t colon = text.find(": ");
  if (colon == std::string::npos || !KeyText(text.substr(5, colon - 5), &g->key, &g->fn)) return false;
  std::string rest = text.substr(colon + 2);
  // Searched from the end, so that a reason may itself contain "): ".
  size_t close = rest.rfind("): ");
  for (const char* name : kGestures) {
    std::string head = std::string(name) + " (";
    // A `close` inside the head would make the length of the reason wrap around, as the
    // subtraction below is unsigned.
    if (!Starts(rest, head) || close == std::string::npos || close < head.size()) continue;
    g->gesture = name;
    g->why = rest.substr(head.size(), close - head.size());
    std::string tail = rest.substr(close + 3);
    if (Starts(tail, "runs ")) g->action = tail.substr(5);
    return Starts(tail, "runs ") || Starts(tail, "the rule has no ");
  }
  return false;
}

// The KeyTrap call "KeyTrap(1, 6)": its event type and key.
bool CallKey(const std::string& call, int* type, int* key) {
  std::string name;
  std::vector<std::string> args;
  // On failure *type and *key keep what the caller put there, which is why callers start them at 0
  // and -1.
  if (!SplitCall(call, &name, &args) || name != "KeyTrap" || args.size() != 2) return false;
  *type = (int)Int(args[0]);
  *key = (int)Int(args[1]);
  return true;
}

// Notes are matched by their beginning, so what a note adds after `head` does not matter here.
bool HasNote(const CallNotes& call, const std::string& head) {
  for (auto& note : call.notes)
    if (Starts(note.text, head)) return true;
  return false;
}

// The timeouts a load published.
struct Timeouts {
  int64_t time;
  // In milliseconds, from KeyPressTimeout and DoubleClickTimeout; 0 when the load's settings do
  // not name them.
  long press, release;
};

// A timeout window waiting to learn where its sequence ended.
struct OpenWindow {
  int key;
  bool fn;
  size_t order;  // the KeyTrap call's, among the module's lines
  // True for the KeyPressTimeout window after a key-down, false for the DoubleClickTimeout window
  // after a key-up. The span is given its full length at first; Windows() shortens it.
  bool press;
  Span span;
};

// Where a gesture's sequence ended. `order` is its place among the module's lines, which still
// tells before from after when two things happen in the same millisecond.
struct GestureAt {
  int key;
  bool fn;
  size_t order;
  int64_t time;
};

// What changes the foreground window: the script's foreground lines, and
// the module's closing, minimising or bringing forward of a window.
struct ForegroundChange {
  int64_t time;
  int kind;                  // 0 the script's line, 1 brought to the front, 2 WM_CLOSE, 3 minimised
  const WindowSpec* window;  // the script's window (null: foreground none)
  std::string name;          // the module's: the window as the trace writes it
  std::string hover;
};

// The windows of the run in the window manager's order (the front first)
// as the foreground changes move them: a window comes to the front, one
// that closes or is minimised gives the front to the next that is shown.
class Foregrounds {
 public:
  // Filled by the caller in any order of time; Spans() sorts it before replaying it.
  std::vector<ForegroundChange> changes;

  std::vector<Span> Spans() {
    // Stable, so that at equal times the script's lines, which Commands() adds first, are applied
    // before the module's.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const ForegroundChange& x, const ForegroundChange& y) { return x.time < y.time; });
    // At boot: the configuration application's window, then the shell's desktop over it.
    windows_ = {{"<DesktopExplorerWindow \"Desktop\">", "shell32.exe", true, false},
                {"<TapmuxLearner \"Learn\">", "tapmuxcfg.exe", true, false}};
    front_ = 0;
    // The first span begins at INT64_MIN and the last ends at INT64_MAX, and each change ends one
    // span where it begins the next, so the spans cover all time without a gap.
    spans_ = {{INT64_MIN, 0, "shell32.exe", {"the shell's desktop, <DesktopExplorerWindow \"Desktop\">"}}};
    for (const ForegroundChange& c : changes) Apply(c);
    spans_.back().to = INT64_MAX;
    return spans_;
  }

 private:
  struct Window {
    std::string name, label;
    // `closes` is false for a window that ignores WM_CLOSE: such a message then leaves the list
    // and the front as they are.
    bool closes, minimized;
  };

  // Class and title together identify a window, so two that share both count as one.
  int Find(const std::string& name) const {
    for (size_t w = 0; w < windows_.size(); w++)
      if (windows_[w].name == name) return (int)w;
    return -1;
  }

  void Front(int w) {
    // Copied before the erase, which would leave a reference pointing at another window.
    Window window = windows_[(size_t)w];
    window.minimized = false;
    windows_.erase(windows_.begin() + w);
    windows_.insert(windows_.begin(), window);
    front_ = 0;
  }

  // The window after `leaving` takes the front: the first shown one.
  void Next(int leaving) {
    // Stays -1, no window in front, when all the others are minimised or there are none.
    front_ = -1;
    for (size_t w = 0; w < windows_.size() && front_ < 0; w++)
      if ((int)w != leaving && !windows_[w].minimized) front_ = (int)w;
  }

  // A line of the script begins a new span even when the same window stays in front, so that its
  // text shows on the timeline. A change by the module does so only when the name of the front
  // window differs afterwards.
  void Apply(const ForegroundChange& c) {
    std::string before = front_ >= 0 ? windows_[(size_t)front_].name : "";
    if (c.kind == 0 && c.window == nullptr) {
      front_ = -1;
    } else if (c.kind == 0) {
      std::string name = "<" + c.window->cls + " \"" + c.window->title + "\">";
      int w = Find(name);
      if (w < 0) {
        // Reached only for a window not yet in the list. One that is known keeps the label and the
        // answer to WM_CLOSE it was first given.
        windows_.insert(windows_.begin(), {name, FileName(c.window->process), !c.window->ignoresClose, false});
        w = 0;
      }
      Front(w);
    } else {
      int w = Find(c.name);
      if (w < 0) return;  // a window the run does not show
      if (c.kind == 1) {
        Front(w);
      } else if (c.kind == 3 || windows_[(size_t)w].closes) {
        // Taken before the list changes, since the erase below shifts the indices. Closing or
        // minimising a window that is not in front leaves the front alone, and so it does after
        // "foreground none", when front_ is -1.
        bool wasFront = w == front_;
        if (c.kind == 3) {
          windows_[(size_t)w].minimized = true;
        } else {
          windows_.erase(windows_.begin() + w);
          // The front window moves up by one when a window ahead of it goes. With a minimised
          // window at 0 and the front at 1, closing the first makes front_ 0.
          if (front_ > w) front_--;
        }
        // A minimised window is still in the list and must be passed over; a closed one is gone
        // already, so -1 passes over none.
        if (wasFront) Next(c.kind == 3 ? w : -1);
      }
    }
    std::string after = front_ >= 0 ? windows_[(size_t)front_].name : "";
    if (c.kind != 0 && after == before) return;
    spans_.back().to = c.time;
    std::vector<std::string> hover = {c.hover};
    if (c.kind != 0) hover.push_back(after.empty() ? "no window is in front" : after + " comes to the front");
    spans_.push_back({c.time, 0, front_ >= 0 ? windows_[(size_t)front_].label : "none", hover});
  }

  std::vector<Window> windows_;
  int front_ = 0;
  std::vector<Span> spans_;
};

// Keeps references into the input, which must outlive it. What it gathers is not reset, so one
// object serves one Collect().
class Collector {
 public:
  explicit Collector(const TimelineInput& in)
      : in_(in), trace_(in.outcome.trace), keys_(in.script.keys), notes_(ReadNotes(trace_, in.outcome.module)) {}

  // The order matters. Line() needs the loads for the timeout windows and the owners of the lines
  // for injected keys; Windows() needs the sequence ends that Gestures() records; Commands() needs
  // the application's lines that Line() set aside. The lanes are copied out last, since Gestures()
  // and Windows() still add to them.
  Timeline Collect() {
    timeline_.script = FileName(in_.scriptName);
    timeline_.explained = !in_.outcome.module.empty();
    ReadLoads();
    PlaceCalls();
    for (size_t i = 0; i < trace_.size(); i++) Line(i);
    CloseSpans();
    Gestures();
    Windows();
    Commands();
    Extent();
    for (auto& [key, lane] : lanes_) timeline_.keys.push_back(lane);
    return timeline_;
  }

 private:
  // Loads: the timeouts in force from each on, and a mark on the device's lane.
  void ReadLoads() {
    for (const DumpBlock& block : DumpBlocks(in_.outcome.module)) {
      DumpedConfiguration config = ReadDump(block);
      Timeouts t{block.time, 0, 0};
      Hover hover{std::to_string(block.time) + " # a load published the configuration"};
      for (auto& s : config.settings) {
        if (s.name == "KeyPressTimeout") t.press = Int(s.value);
        if (s.name == "DoubleClickTimeout") t.release = Int(s.value);
        hover.push_back(std::to_string(block.time) + " # setting " + s.name + " " + s.value);
      }
      hover.push_back(std::to_string(block.time) + " # " + std::to_string(config.bindings.size()) + " bindings");
      loads_.push_back(t);
      AddDevice({block.time, "", hover});
    }
    if (loads_.empty()) return;
    // The caption quotes the first load's values; a later load that differs in either adds one
    // remark, however many follow.
    const Timeouts& first = loads_.front();
    timeline_.timeouts = "KeyPressTimeout " + std::to_string(first.press) + " ms, DoubleClickTimeout " +
                         std::to_string(first.release) + " ms";
    for (auto& t : loads_)
      if (t.press != first.press || t.release != first.release) {
        timeline_.timeouts += " (a later load changes them)";
        break;
      }
  }

  const Timeouts* InForce(int64_t time) const {
    // The last load not later than `time` counts. With loads at 0 and 5000, 4999 gets the first
    // and 5000 the second. A time before the first load gets the first, and null means that no
    // load was recorded.
    const Timeouts* found = loads_.empty() ? nullptr : &loads_.front();
    for (auto& t : loads_)
      if (t.time <= time) found = &t;
    return found;
  }

  // Which call each trace line was written in (the innermost), and each
  // call's KeyTrap line.
  void PlaceCalls() {
    owner_.assign(trace_.size(), -1);
    callAt_.assign(trace_.size(), -1);
    for (size_t c = 0; c < notes_.calls.size(); c++) {
      const CallNotes& call = notes_.calls[c];
      if (call.line < trace_.size()) callAt_[call.line] = (int)c;
      for (size_t i = call.first; i < call.line && i < trace_.size(); i++)
        if (owner_[i] < 0 || notes_.calls[(size_t)owner_[i]].first <= call.first) owner_[i] = (int)c;
    }
  }

  std::string Printed(size_t i) const { return PrintedLine(trace_[i].time, trace_[i].text, keys_); }

  // The trace line and, beneath it, what the module said in its call.
  Hover LineHover(size_t i) const {
    Hover hover{Printed(i)};
    if (callAt_[i] >= 0)
      for (auto& note : notes_.calls[(size_t)callAt_[i]].notes)
        hover.push_back(std::to_string(trace_[i].time) + " # " + note.text);
    return hover;
  }

  // Makes the lane on first use, so a key that nothing happens to has none. References to a lane
  // stay valid while others are added, as std::map does not move its elements. A key that the
  // table lacks or leaves unnamed is called by its index, "key 6".
  KeyLane& Lane(int key) {
    auto it = lanes_.find(key);
    if (it != lanes_.end()) return it->second;
    KeyLane lane;
    lane.key = key;
    lane.name = key >= 0 && (size_t)key < keys_.size() && keys_[(size_t)key] && !keys_[(size_t)key]->empty()
                    ? *keys_[(size_t)key]
                    : "key " + std::to_string(key);
    return lanes_[key] = lane;
  }

  // The first test that claims a line keeps it, so their order matters; what none of them claims
  // becomes a mark on the device's lane.
  void Line(size_t i) {
    const std::string& text = trace_[i].text;
    std::string name;
    std::vector<std::string> a;
    if (!SplitCall(text, &name, &a)) return AddDevice({trace_[i].time, "", {Printed(i)}});
    if (name == "KeyTrap" && a.size() == 2) return KeyEvent(i, (int)Int(a[0]), (int)Int(a[1]));
    if ((name == "HostKeyDown" || name == "HostKeyUp" || name == "HostKeyHold") && !a.empty())
      return Lane((int)Int(a[0])).ticks.push_back({trace_[i].time, TickKind::ThroughHost, "", {Printed(i)}});
    // Flag 2 is KEYEVENTF_KEYUP. A key that no remap accounts for goes on to the tests below.
    if (name == "keybd_event" && a.size() == 4 && Injected(i, (int)Int(a[0]), (Int(a[2]) & 2) != 0)) return;
    if (KeepAwake(i, name)) return;
    // The comma keeps LedNum=10 from matching.
    if (name == "NLedSetDevice" && text.find("LedNum=1,") != std::string::npos) return Pulse(i);
    if (ScriptLine(i, name, a)) return;
    if (Typed(i, name, a)) return;
    AddDevice({trace_[i].time, DeviceLabel(i, name, a), {Printed(i)}});
  }

  // A TypeText that types: its characters' key messages of one moment are
  // one mark, labelled with the text they type.
  bool Typed(size_t i, const std::string& name, const std::vector<std::string>& a) {
    if (name != "PostKeybdMessage" || a.size() != 6 || a[1] != "0" || a[5].size() < 3) return false;
    int64_t time = trace_[i].time;
    std::vector<Mark>& device = timeline_.device;
    // A run of typing goes on only while the last mark is of this moment and was named by the
    // typing; typed_ is empty otherwise.
    bool going = !device.empty() && device.back().time == time && typedAt_ == time && !typed_.empty();
    if (!going) typed_.clear();
    // Only messages with bit 0x80 add a character. The others of the moment join the hover text,
    // so that a key's down and up do not type it twice.
    if (Int(a[2]) & 0x80) typed_ += (char16_t)Int(a[5].substr(1));
    typedAt_ = time;
    std::string label = "types " + trace::QuoteUtf8(text::Narrow(typed_));
    if (going) {
      // Made anew from all of typed_: after "h" and then "i" in one millisecond, the mark stands
      // for "hi".
      device.back().label = label;
      device.back().hover.push_back(Printed(i));
    } else {
      AddDevice({time, label, {Printed(i)}});
      if (device.back().label != label) typed_.clear();  // an earlier line of the moment names it
    }
    return true;
  }

  void KeyEvent(size_t i, int type, int key) {
    KeyLane& lane = Lane(key);
    int64_t time = trace_[i].time;
    const CallNotes* call = callAt_[i] >= 0 ? &notes_.calls[(size_t)callAt_[i]] : nullptr;
    // The layer is known only from the module's notes; without them the press counts as one of the
    // plain layer.
    bool fn = call && HasNote(*call, "Keys\\FN+");
    auto open = open_.find(key);
    // Type 1 is a key-down and 2 a key-up. A down while the key is already down, an up without a
    // press and any other type become a plain tick at the end of this method.
    if (type == 1 && open == open_.end()) {
      const std::string& line = trace_[i].text;
      // The trace line ends with the call's result, and 0 marks the press as taken. The blank in
      // front belongs to the comparison: " = 10" ends in "= 10" and does not match.
      bool taken = line.size() > 4 && line.compare(line.size() - 4, 4, " = 0") == 0;
      lane.presses.push_back({time, time, false, taken, fn, LineHover(i)});
      // An index, not a pointer, since `presses` may move its elements as it grows.
      open_[key] = lane.presses.size() - 1;
      // The window is opened on the module's word, so a press for which it notes no sequence gets
      // none.
      if (call && (HasNote(*call, "gestures: a sequence opens") || HasNote(*call, "gestures: another press")))
        Window(key, fn, call->order, true, time);
      return;
    }
    if (type == 2 && open != open_.end()) {
      Press& press = lane.presses[open->second];
      press.up = time;
      press.released = true;
      Hover more = LineHover(i);
      press.hover.insert(press.hover.end(), more.begin(), more.end());
      open_.erase(open);
      if (call && HasNote(*call, "gestures: the release is recorded")) Window(key, fn, call->order, false, time);
      return;
    }
    lane.ticks.push_back({time, TickKind::Event, "", LineHover(i)});
  }

  void Window(int key, bool fn, size_t order, bool press, int64_t time) {
    // The timeouts in force when the window opens count for all of it. With KeyPressTimeout 500, a
    // key-down at 1000 gives the span 1000 to 1500. Without a load there is no length to draw.
    const Timeouts* t = InForce(time);
    if (t == nullptr) return;
    long length = press ? t->press : t->release;
    std::string what = press ? "KeyPressTimeout " : "DoubleClickTimeout ";
    std::string after = press ? " after the key-down at " : " after the key-up at ";
    Hover hover{what + std::to_string(length) + " ms" + after + std::to_string(time) + ": to " +
                std::to_string(time + length)};
    windows_.push_back({key, fn, order, press, {time, time + length, "", hover}});
  }

  // A remapped key's injected key: pressed and released in its KeyTrap
  // calls, repeated by the gesture thread while it is held.
  bool Injected(size_t i, int vk, bool up) {
    int owner = owner_[i];
    // The words after the number keep VK 1 from matching a note about VK 13.
    std::string pressed = "remap: VK " + std::to_string(vk) + " goes down";
    int type = 0, key = -1;
    if (owner >= 0) CallKey(notes_.calls[(size_t)owner].call, &type, &key);
    auto held = held_.find(vk);
    TickKind kind;
    // Three cases belong to a remap: a down in a call whose notes announce it, an up in a call of
    // the same key that pressed it, and a down outside any call while it is held, which is a
    // repeat. Anything else returns false and is drawn as the device's.
    if (!up && owner >= 0 && HasNote(notes_.calls[(size_t)owner], pressed)) {
      kind = TickKind::InjectedDown;
      held_[vk] = key;
    } else if (up && held != held_.end() && owner >= 0 && held->second == key) {
      kind = TickKind::InjectedUp;
      held_.erase(held);
    } else if (!up && owner < 0 && held != held_.end()) {
      kind = TickKind::Repeat;
      key = held->second;
    } else {
      return false;
    }
    // Only the first down is labelled; the release and the repeats would just say it again.
    std::string label = kind == TickKind::InjectedDown ? VirtualKeyName(vk) : "";
    Lane(key).ticks.push_back({trace_[i].time, kind, label, {Printed(i)}});
    return true;
  }

  // The key path keeps the device awake: "on", then the idle timer.
  bool KeepAwake(size_t i, const std::string& name) const {
    // The two lines count only as a pair, adjacent and of the same millisecond. A power request
    // that stands alone is drawn on the device's lane.
    if (name == "SetSystemPowerState")
      return trace_[i].text == "SetSystemPowerState(NULL, 0x10000, 0x1000)" && i + 1 < trace_.size() &&
             trace_[i + 1].text == "SystemIdleTimerReset()" && trace_[i + 1].time == trace_[i].time;
    // The reset asks whether the line before it begins such a pair. The name is passed in, but the
    // text of that line decides, so this goes back one step at most.
    return name == "SystemIdleTimerReset" && i > 0 && KeepAwake(i - 1, "SetSystemPowerState");
  }

  void Pulse(size_t i) {
    // Any setting without OffOnBlink=0 counts as on. An "on" during a pulse or an "off" outside
    // one changes no span and becomes a mark.
    bool on = trace_[i].text.find("OffOnBlink=0") == std::string::npos;
    if (on && !pulseOn_) {
      timeline_.pulses.push_back({trace_[i].time, trace_[i].time, "", {Printed(i)}});
      pulseOn_ = true;
    } else if (!on && pulseOn_) {
      timeline_.pulses.back().to = trace_[i].time;
      timeline_.pulses.back().hover.push_back(Printed(i));
      pulseOn_ = false;
    } else {
      AddDevice({trace_[i].time, "vibrator", {Printed(i)}});
    }
  }

  // What the script's own commands wrote: the input method's FN layer, the
  // lock, the configuration application's messages.
  bool ScriptLine(size_t i, const std::string& name, const std::vector<std::string>& a) {
    int64_t time = trace_[i].time;
    ScriptLane& s = timeline_.changes;
    if (name == "RegSetValueExW" && a.size() == 4 && a[1] == "\"IMEmode\"") {
      long mode = Int(a[3]);
      // Modes 2, 5 and 6 count as the FN layer being on; 5 and 6 are labelled as locked.
      bool on = mode == 2 || mode == 5 || mode == 6;
      State(&s.fnLayer, &fnOn_, on, time, mode == 2 ? "" : "locked", Printed(i));
      return true;
    }
    if (name == "RegSetValueExW" && a.size() == 4 && a[1] == "\"Lock\"") {
      State(&s.locked, &lockOn_, Int(a[3]) != 0, time, "", Printed(i));
      return true;
    }
    // Claimed but not drawn: returning true keeps Line() from making a mark of it.
    if (name == "RegCreateKeyExW") return true;
    bool control = name == "SendMessageW" && a.size() == 4 && a[0] == kControlWindow;
    if (control && a[1] == "\"_KEY_LEARNING_MODE_MESSAGE_\"") {
      State(&s.learning, &learningOn_, a[2] != "0", time, "", Printed(i));
      return true;
    }
    if (!control && name != "FindWindowW") return false;
    // Set aside for Commands(), which joins these lines to the script's mark of the same moment.
    applicationLines_.push_back({time, "", {Printed(i)}});
    return true;
  }

  // A state that the lines switch on and off: a span while it is on.
  void State(std::vector<Span>* spans, bool* on, bool now, int64_t time, const std::string& label,
             const std::string& line) {
    // A line that finds the state on ends the span there, even if the state stays on, so that a
    // new label can begin. On at 100, on again at 300 and off at 500 give 100 to 300 and 300 to
    // 500, and the line at 300 shows in both.
    if (*on) {
      spans->back().to = time;
      spans->back().hover.push_back(line);
    }
    *on = now;
    if (now) spans->push_back({time, time, label, {line}});
  }

  // An empty label does not hide the line: it still stands in the hover text of the moment's mark,
  // and another line may name that mark.
  std::string DeviceLabel(size_t i, const std::string& name, const std::vector<std::string>& a) const {
    const std::string& text = trace_[i].text;
    std::string note = Note(text, keys_);
    if (name == "ShellExecuteEx") {
      std::string parameters = Field(text, "lpParameters=");
      return FileName(Field(text, "lpFile=")) + (parameters.empty() ? "" : " " + parameters);
    }
    if (name == "keybd_event") return note;
    if (name == "PostKeybdMessage") return "message " + note;
    if (name == "SetClipboardData" && a.size() == 2) return "clipboard " + a[1];
    if (name == "SetForegroundWindow" && a.size() == 1) return "activates " + WindowName(a[0]);
    // 6 is SW_MINIMIZE.
    if (name == "ShowWindow" && a.size() == 2) return (a[1] == "6" ? "minimises " : "shows ") + WindowName(a[0]);
    // 16 is WM_CLOSE. Closing the control window is left unlabelled.
    if ((name == "PostMessageW" || name == "SendMessageW") && a.size() == 4 && a[1] == "16")
      return a[0] == kControlWindow ? "" : "closes " + WindowName(a[0]);
    if (name == "PostMessageW" && a.size() == 4 && a[1] == "\"_KEY_EVENT_MESSAGE_\"") return "learner: " + note;
    // 74 is WM_COPYDATA.
    if (name == "SendMessageW" && a.size() == 4 && a[1] == "74") return "key names sent";
    if (name == "SendMessageW" && a.size() == 4 && Starts(a[1], "\"WIDCOMM_WM_SETSTACKCONFIG"))
      return "Bluetooth tray " + std::string(a[2] == "0" ? "off" : "on");
    if (name == "ChangeDisplaySettingsEx") return "screen " + (note.empty() ? std::string("changed") : note);
    if (name == "BthSetMode") return "Bluetooth " + note;
    if (name == "SetDevicePower") return "Wi-Fi " + (note.empty() ? "D" + (a.size() == 3 ? a[2] : "?") : note);
    if (name == "SetSystemPowerState") return "power " + (note.empty() ? std::string("?") : note);
    if (name == "RasHangUp") return "hang-up";
    if (name == "FreeLibrary" && !a.empty() && a[0] == "<tapmux.dll>") return "unload";
    if (name == "LoadLibraryW" && !a.empty() && a[0] == "\"tapmux.dll\"") return "load tapmux.dll";
    if (name == "CreateWindowExW" && text.find("_TAPMUX_EVENTS_WND_CLASS_") != std::string::npos)
      return "control window";
    // Must stay after the tests above: FreeLibrary, LoadLibraryW and SendMessageW are quiet only
    // in the forms that no test has named. A function that is not listed at all is labelled with
    // its own name.
    static const char* const quiet[] = {"OpenClipboard", "EmptyClipboard", "CloseClipboard", "DestroyWindow",
                                        "FreeLibrary",   "LoadLibraryW",   "SendMessageW"};
    for (const char* q : quiet)
      if (name == q) return "";
    return name;
  }

  // Lines of the same moment are one mark: the first label names it, but
  // the device woken before a key an action sends yields to the key.
  void AddDevice(Mark mark) {
    std::vector<Mark>& device = timeline_.device;
    if (!device.empty() && device.back().time == mark.time) {
      Mark& last = device.back();
      // "power on" followed by "closes Notes" in the same millisecond becomes "closes Notes"; a
      // third label then changes nothing.
      if (last.label.empty() || (last.label == "power on" && !mark.label.empty())) last.label = mark.label;
      last.hover.insert(last.hover.end(), mark.hover.begin(), mark.hover.end());
      return;
    }
    device.push_back(mark);
  }

  // What is still on when the run ends lasts to its end.
  void CloseSpans() {
    int64_t end = trace_.empty() ? 0 : trace_.back().time;
    // The last line need not have the latest time, so all are looked at.
    for (auto& e : trace_) end = std::max(end, e.time);
    // `released` stays false, which tells a key still down at the end from one let go at that
    // moment.
    for (auto& [key, index] : open_) lanes_[key].presses[index].up = end;
    ScriptLane& s = timeline_.changes;
    if (fnOn_) s.fnLayer.back().to = end;
    if (lockOn_) s.locked.back().to = end;
    if (learningOn_) s.learning.back().to = end;
    if (pulseOn_) timeline_.pulses.back().to = end;
  }

  void Gestures() {
    auto add = [this](const ShownLine& note, const CallNotes* call) {
      GestureNote g;
      if (!ReadGesture(note.text, &g)) return;
      Gesture gesture{note.time, g.gesture, g.action, -1, "", {std::to_string(note.time) + " # " + note.text}};
      int type = 0, key = -1;
      // The key that cut a sequence short is the one whose KeyTrap call the note was written in:
      // if 7 goes down while 6 waits, the gesture on 6 gets closedBy 7. Loose notes come without a
      // call and so without a closer.
      if (call && g.why == "another key went down" && CallKey(call->call, &type, &key) && key != g.key) {
        gesture.closedBy = key;
        gesture.closerName = Lane(key).name;
        if (call->line < trace_.size()) gesture.hover.push_back(Printed(call->line));
      }
      Lane(g.key).gestures.push_back(gesture);
      // Recorded for a gesture without an action too, since its sequence ends all the same and
      // Windows() must cut there.
      ended_.push_back({g.key, g.fn, note.order, note.time});
    };
    for (auto& call : notes_.calls)
      for (auto& note : call.notes) add(note, &call);
    for (auto& loose : notes_.loose) add(loose.note, nullptr);
    // Notes from calls were added before the loose ones, so each lane has to be put in order of
    // time again.
    for (auto& [key, lane] : lanes_)
      std::stable_sort(lane.gestures.begin(), lane.gestures.end(),
                       [](const Gesture& x, const Gesture& y) { return x.time < y.time; });
  }

  // Each window ends where its sequence did, if that came first.
  void Windows() {
    for (OpenWindow& w : windows_) {
      const GestureAt* end = nullptr;
      // Looks for the nearest end after the window's own call, for the same key and layer. `order`
      // decides instead of the time, so that an end of an earlier sequence in the same millisecond
      // is not taken.
      for (auto& g : ended_)
        if (g.key == w.key && g.fn == w.fn && g.order > w.order && (end == nullptr || g.order < end->order)) end = &g;
      // A window from 1000 to 1500 whose sequence ends at 1200 is cut to 1200; an end at 1500 or
      // later leaves it whole.
      if (end != nullptr && end->time < w.span.to) {
        w.span.to = end->time;
        w.span.hover.push_back("the sequence ended at " + std::to_string(end->time));
      }
      // Nothing is left to draw when the timeout is 0 or the sequence ended in the millisecond it
      // began.
      if (w.span.to <= w.span.from) continue;
      KeyLane& lane = Lane(w.key);
      (w.press ? lane.pressWindows : lane.releaseWindows).push_back(w.span);
    }
  }

  // The script's commands at the time each ran: the foreground from one
  // change to the next, the rest (but keys, the lock, the FN layer and
  // learning mode, which have lanes and rows of their own) as marks, with
  // the configuration application's lines of the moment.
  void Commands() {
    std::vector<std::string> lines = SplitLines(in_.scriptText);
    Foregrounds foregrounds;
    std::vector<Mark> marks;
    const std::vector<Command>& commands = in_.script.commands;
    for (size_t i = 0; i < commands.size(); i++) {
      const Command& c = commands[i];
      // The time the command really ran, or its time in the script when the run has none recorded
      // for it.
      int64_t time = i < in_.outcome.ran.size() ? in_.outcome.ran[i] : c.time;
      // Script lines count from 1; a number outside the text gives an empty line.
      std::string line = c.line >= 1 && (size_t)c.line <= lines.size() ? lines[(size_t)c.line - 1] : "";
      std::string hover = timeline_.script + ":" + std::to_string(c.line) + ": " + line;
      if (c.op == Op::Foreground || c.op == Op::ForegroundNone)
        foregrounds.changes.push_back({time, 0, c.op == Op::Foreground ? &c.window : nullptr, "", hover});
      else if (Marked(c.op))
        marks.push_back({time, c.op == Op::SettingsChanged ? "reload" : CommandWords(line, c.beforeBoot), {hover}});
    }
    // After the script's own changes, which therefore come first at equal times once Spans() has
    // sorted them.
    for (size_t i = 0; i < trace_.size(); i++) ModuleForeground(i, &foregrounds);
    timeline_.changes.foreground = foregrounds.Spans();
    std::stable_sort(marks.begin(), marks.end(), [](const Mark& x, const Mark& y) { return x.time < y.time; });
    for (const Mark& line : applicationLines_) {
      // The application's lines join the first mark of their time. Without one, a "message" mark
      // is inserted at its sorted place, which upper_bound finds only because `marks` was sorted
      // above.
      auto at = std::find_if(marks.begin(), marks.end(), [&](const Mark& m) { return m.time == line.time; });
      if (at == marks.end())
        at = marks.insert(std::upper_bound(marks.begin(), marks.end(), line,
                                           [](const Mark& x, const Mark& y) { return x.time < y.time; }),
                          {line.time, "message", {}});
      at->hover.insert(at->hover.end(), line.hover.begin(), line.hover.end());
    }
    std::vector<Mark>& merged = timeline_.changes.commands;
    for (const Mark& m : marks) {
      // Marks of one moment become one: "registry" and "reload" at the same time read "registry,
      // reload", with both hover texts.
      if (merged.empty() || merged.back().time != m.time) {
        merged.push_back(m);
        continue;
      }
      merged.back().label += ", " + m.label;
      merged.back().hover.insert(merged.back().hover.end(), m.hover.begin(), m.hover.end());
    }
  }

  // The module's lines that change the foreground: WM_CLOSE to a window,
  // minimising it, bringing one to the front.
  void ModuleForeground(size_t i, Foregrounds* foregrounds) const {
    std::string name;
    std::vector<std::string> a;
    if (!SplitCall(trace_[i].text, &name, &a) || a.empty() || a[0] == kControlWindow) return;
    // Begins as "brought to the front"; the tests below turn it into a close or a minimise, or
    // drop any call that is not SetForegroundWindow.
    ForegroundChange change{trace_[i].time, 1, nullptr, a[0], Printed(i)};
    if ((name == "SendMessageW" || name == "PostMessageW") && a.size() == 4 && a[1] == "16") change.kind = 2;
    else if (name == "ShowWindow" && a.size() == 2 && a[1] == "6") change.kind = 3;
    else if (name != "SetForegroundWindow" || a.size() != 1) return;
    foregrounds->changes.push_back(change);
  }

  static bool Marked(Op op) {
    switch (op) {
      case Op::Down:
      case Op::Up:
      case Op::Event:
      case Op::Unload:
      case Op::Lock:
      case Op::Ime:
      case Op::LearnOn:
      case Op::LearnOff:
      case Op::LearnOnBad:
      case Op::Foreground:
      case Op::ForegroundNone: return false;
      // A new operation is drawn as a mark unless it is listed above.
      default: return true;
    }
  }

  // The command's words, without its time and comment: "registry", "fail ShellExecuteEx".
  static std::string CommandWords(const std::string& line, bool beforeBoot) {
    std::string words = line.substr(0, line.find(" #"));
    size_t blank = words.find(' ');
    // A command before boot has no time in front, so its first word is kept. "1200 fail
    // ShellExecuteEx # x" becomes "fail ShellExecuteEx".
    if (!beforeBoot && blank != std::string::npos) words = words.substr(blank + 1);
    size_t start = words.find_first_not_of(' ');
    words = start == std::string::npos ? "" : words.substr(start);
    // At most 24 bytes: a longer text keeps 23 and ends in "~".
    return words.size() > 24 ? words.substr(0, 23) + "~" : words;
  }

  void Extent() {
    // Both begin at 0, so the extent includes time 0 whatever the run holds. Unless the boot is to
    // be shown, trace lines with negative times and commands before boot do not widen it.
    int64_t from = 0, to = 0;
    for (auto& e : trace_)
      if (in_.boot || e.time >= 0) {
        from = std::min(from, e.time);
        to = std::max(to, e.time);
      }
    for (size_t i = 0; i < in_.outcome.ran.size() && i < in_.script.commands.size(); i++)
      if (in_.boot || !in_.script.commands[i].beforeBoot) {
        from = std::min(from, in_.outcome.ran[i]);
        to = std::max(to, in_.outcome.ran[i]);
      }
    timeline_.from = from;
    // At least one millisecond long, so that the range is not empty.
    timeline_.to = std::max(to, from + 1);
  }

  const TimelineInput& in_;
  const std::vector<TraceEntry>& trace_;
  const KeyNames& keys_;
  // Must stay declared after trace_, from which it is built: members are initialised in the order
  // of their declaration.
  ModuleNotes notes_;
  Timeline timeline_;
  std::vector<Timeouts> loads_;
  // -1 where there is no such call.
  std::vector<int> owner_, callAt_;  // by trace line: the call it was written in; the call it ends
  std::map<int, KeyLane> lanes_;
  std::map<int, size_t> open_;  // key -> its press still down
  std::map<int, int> held_;     // injected virtual key -> the key it was pressed for
  std::vector<OpenWindow> windows_;
  std::vector<GestureAt> ended_;
  std::vector<Mark> applicationLines_;  // the configuration application's messages
  // While one of these is true, the last span of its list is still open, so back() may be used on
  // that list.
  bool fnOn_ = false, lockOn_ = false, learningOn_ = false, pulseOn_ = false;
  std::u16string typed_;  // the characters typed at typedAt_ so far
  int64_t typedAt_ = INT64_MIN;
};

bool Number(const std::string& text, int64_t* value) {
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it, so an older error would refuse a good
  // number. Empty text, trailing characters and overflow are refused, and *value is then left
  // alone.
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0) return false;
  *value = v;
  return true;
}

}  // namespace

Timeline CollectTimeline(const TimelineInput& input) { return Collector(input).Collect(); }

bool ReadTimeRange(const std::string& text, int64_t* from, int64_t* to, std::string* error) {
  // "-200..1500" gives -200 and 1500. Both ends are required, so "..500" is refused. *from may
  // already be written when the second number fails, so the results count only when this returns
  // true.
  size_t dots = text.find("..");
  if (dots == std::string::npos || !Number(text.substr(0, dots), from) || !Number(text.substr(dots + 2), to)) {
    *error = "--timeline-range takes A..B in milliseconds of script time, not \"" + text + "\"";
    return false;
  }
  // An empty range such as "5..5" is refused as well.
  if (*from >= *to) {
    *error = "--timeline-range " + text + ": the range ends before it begins";
    return false;
  }
  return true;
}

}  // namespace sim
