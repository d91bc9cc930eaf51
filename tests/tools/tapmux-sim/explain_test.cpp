// The module's own account, as tapmux-sim shows it: each decision of
// tests/tools/tapmux-sim/decisions.sim beneath the KeyTrap line that made it (or at
// its place, for the gesture thread's), and the configuration a load
// published, in words, with where each setting came from.
#include "tools/simulation/dump.h"
#include "tools/simulation/explain.h"
#include "tools/simulation/run.h"
#include "support/source_file.h"


#include <gtest/gtest.h>

namespace {

// Runs scripts in the simulator and checks the account that the module gives of itself. RunScript
// parses a text, runs it with the given registry files and returns an Outcome, whose trace holds
// what the run shows and whose module part holds the account. One test merges the two with
// Explained and looks for each entry of kDecisions at its place; the other takes the load dumps
// out of the module part with DumpBlocks and compares them as DumpText words them.
sim::Outcome RunScript(const std::string& text, const std::vector<sim::RegistryFile>& registry = {}) {
  sim::Script script;
  std::string error;
  // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value. The
  // run therefore goes on after a parse error, and failures that follow it may only be its
  // consequences.
  EXPECT_TRUE(sim::ParseScript(text, "script", &script, &error)) << error;
  sim::RunOptions options;
  options.registry = registry;
  options.modulePath = TAPMUX_EXPLAIN_MODULE_PATH;
  return sim::Run(script, options);
}

// The call is compared as the beginning of a trace line, the explanation as a whole line with its
// time. One call can have several entries, since it can be explained by more than one line.
struct Decision {
  const char* what;
  const char* call;  // the KeyTrap line it stands beneath; "" for a line of the gesture thread
  const char* line;  // "TIME # TEXT"
};

// Entries are looked up one by one, so their order here doesn't matter. In the calls, 1 is a
// key-down and 2 a key-up, followed by the key's index; a result of 1 goes with a key that passes,
// 0 with one that is taken. Times follow from the script's timeouts: the release at 310 plus a
// DoubleClickTimeout of 200 ms gives the Click at 510. A change of times in decisions.sim has to
// be carried over to this table.
const Decision kDecisions[] = {
    {"no binding", "100 KeyTrap(1, 0) = 1", "100 # no binding under Keys\\0: passes"},
    {"binding inactive", "200 KeyTrap(1, 1) = 1", "200 # Keys\\1 is not active (\"Active\" is 0 or absent): passes"},
    {"a class rule in another case: the fallback", "300 KeyTrap(1, 4) = 0",
     "300 # Keys\\4: no rule matches the foreground (class \"NotesFrame\"): the fallback rule \"*\""},
    {"a sequence opened", "300 KeyTrap(1, 4) = 0", "300 # gestures: a sequence opens, taken"},
    {"the release of an open sequence", "310 KeyTrap(2, 4) = 0", "310 # Keys\\4: rule \"*\", kept from the open sequence"},
    {"DoubleClickTimeout passed", "",
     "510 # Keys\\4: Click (no second press within DoubleClickTimeout, 200 ms): runs ToggleWifi"},
    {"a second press", "750 KeyTrap(1, 4) = 0",
     "750 # Keys\\4: DoubleClick (pressed again before the Click was due): runs HangUpConnection"},
    {"KeyPressTimeout reached while held, without an action", "",
     "1500 # Keys\\4: LongPress (held for KeyPressTimeout, 300 ms): the rule has no LongPress action"},
    {"a Click at once without a DoubleClick action", "",
     "2010 # Keys\\5: Click (released, and the rule has no DoubleClick action to wait for): runs ToggleWifi"},
    {"another key's key-down", "2110 KeyTrap(1, 5) = 0", "2110 # Keys\\4: Click (another key went down): runs ToggleWifi"},
    {"the rule chosen", "2600 KeyTrap(1, 4) = 0", "2600 # Keys\\4: rule \"Notes\" matches the foreground's class \"NotesWindow\""},
    {"no action for the gesture", "",
     "2710 # Keys\\2: Click (released, and the rule has no DoubleClick action to wait for): the rule has no Click action"},
    {"the default rule", "2900 KeyTrap(1, 2) = 1",
     "2900 # Keys\\2: no rule matches the foreground (class \"Other\"), and there is no \"*\" rule: the default rule"},
    {"ProcessKey 0", "2900 KeyTrap(1, 2) = 1", "2900 # ProcessKey is 0: passes"},
    {"the FN layer left through the host", "3100 KeyTrap(1, 5) = 0",
     "3100 # the FN layer is on: the host's FN key is pressed once to leave it"},
    {"a remap on the FN layer", "3100 KeyTrap(1, 5) = 0", "3100 # remap: VK 38 goes down, held until the key-up"},
    {"the release of what a remap pressed", "3110 KeyTrap(2, 5) = 0", "3110 # the key its key-down pressed is released"},
    {"the FN key itself", "3200 KeyTrap(1, 3) = 1", "3200 # the host's FN key"},
    {"an FN chord", "3210 KeyTrap(1, 5) = 0", "3210 # FN is held: a chord, resolved when FN is released"},
    {"the chord resolved", "3230 KeyTrap(2, 3) = 0",
     "3230 # FN released after a chord: FN's key-up goes to the host, taken"},
    {"device locked", "3600 KeyTrap(1, 4) = 1", "3600 # the device is locked and ProcessOnLock is 0: passes"},
    {"the exception entry that matched", "3900 KeyTrap(1, 4) = 1",
     "3900 # excepted: WindowExceptions\\Process lists \"game.exe\": passes"},
    {"learning mode", "4100 KeyTrap(1, 4) = 0",
     "4100 # learning mode: forwarded to the configuration application, taken"},
    {"no window in front", "4400 KeyTrap(1, 4) = 0",
     "4400 # Keys\\4: no rule matches the foreground (no window is in front): the fallback rule \"*\""},
};

std::vector<std::string> Printed(const std::vector<sim::ShownLine>& lines) {
  std::vector<std::string> out;
  // One text for each line, in the same order, so that an index into the result is also an index
  // into the lines; the search below relies on it. The # marks a line of the module.
  for (auto& line : lines) out.push_back(std::to_string(line.time) + (line.module ? " # " : " ") + line.text);
  return out;
}

TEST(ExplainTest, EachDecisionStandsBeneathTheKeyTrapLineThatMadeIt) {
  sim::Outcome outcome = RunScript(SourceFile("tests/tools/tapmux-sim/decisions.sim"));
  std::vector<sim::ShownLine> shown = sim::Explained(outcome.trace, outcome.module);
  std::vector<std::string> printed = Printed(shown);
  for (const Decision& d : kDecisions) {
    bool found = false;
    for (size_t i = 0; i < shown.size() && !found; i++) {
      // An entry without a call may stand anywhere, but only a line of the module counts, not a
      // trace line of the same text.
      if (*d.call == 0) {
        found = shown[i].module && printed[i] == d.line;
        continue;
      }
      if (shown[i].module || printed[i].compare(0, strlen(d.call), d.call) != 0) continue;
      // Looks only through the unbroken run of module lines right after the call. The next trace
      // line ends it, so an explanation beneath another call is not accepted. If it isn't there,
      // the outer loop goes on to a later line that begins with the same call.
      for (size_t j = i + 1; j < shown.size() && shown[j].module && !found; j++) found = printed[j] == d.line;
    }
    EXPECT_TRUE(found) << d.what << ": " << d.line << (*d.call ? " beneath " + std::string(d.call) : "");
  }
  // The explanations are the module's alone: the trace is the one a run shows without them.
  std::vector<sim::TraceEntry> trace;
  for (auto& line : shown)
    if (!line.module) trace.push_back({line.time, line.text});
  // The sizes must agree before the loop below uses one index for both lists.
  ASSERT_EQ(trace.size(), outcome.trace.size());
  for (size_t i = 0; i < trace.size(); i++) EXPECT_EQ(trace[i].text, outcome.trace[i].text);
}

TEST(DumpTest, EachLoadShowsTheConfigurationInWordsAndWhereEachSettingCameFrom) {
  // The three registry edits only take effect with settings-changed at 200, so the first dump
  // still shows the example as it was. They cover a deleted setting, a deleted binding and a remap
  // code too large for one byte.
  std::string script =
      "keys Up Down Left Right Action FUNC Camera VolUp VolDown\n"
      "100 reg [HKEY_LOCAL_MACHINE\\Software\\Quorvane] \"KeyPressTimeout\"=-\n"
      "110 reg [-HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\7]\n"
      "120 reg [HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\8\\*] \"KeyMapCode\"=dword:12c\n"
      "200 settings-changed\n";
  sim::Outcome outcome = RunScript(script, {{"tapmux.reg", SourceFile("examples/tapmux.reg")}});
  std::vector<sim::DumpBlock> blocks = sim::DumpBlocks(outcome.module);
  // One load at the start, shown at -1 ms, and one for settings-changed. ASSERT guards the two
  // indexes used below.
  ASSERT_EQ(blocks.size(), 2u);
  // The dump knows keys by index, and this list supplies the names, so it must keep the order of
  // the script's keys line: index 6 is Camera in both.
  sim::KeyNames keys = {"Up", "Down", "Left", "Right", "Action", "FUNC", "Camera", "VolUp", "VolDown"};
  EXPECT_EQ(sim::DumpText(sim::ReadDump(blocks[0]), keys),
            "load at -1 ms\n"
            "setting KeyPressTimeout 500 ms (registry)\n"
            "setting DoubleClickTimeout 300 ms (registry)\n"
            "setting VibrateOnKeyPress 0 (registry)\n"
            "setting VibrateOnAction 1 (registry)\n"
            "setting ProcessOnLock 0 (registry)\n"
            "exception Process \"game.exe\"\n"
            "binding Keys\\6 (Camera): active\n"
            "  rule \"*\", the fallback: takes the key for gestures\n"
            "    Click: RunProgram \"\\Windows\\camera.exe\"\n"
            "    DoubleClick: RunProgram \"\\Windows\\pictures.exe\"\n"
            "    LongPress: RunProgram \"\\Windows\\camera.exe\" with \"-video\"\n"
            "binding Keys\\FN+6 (FN + Camera): active\n"
            "  rule \"*\", the fallback: takes the key for gestures\n"
            "    Click: RotateScreen: toggles between 0 and 90 degrees\n"
            "binding Keys\\7 (VolUp): active\n"
            "  rule \"1 Browser\", process \"browser.exe\": remap to VK_PRIOR (0x21), repeat every 100 ms\n"
            "  rule \"2 Phone\", process \"phone.exe\": passes the key (ProcessKey 0)\n"
            "  rule \"*\", the fallback: remap to VK_UP (0x26), repeat every 100 ms\n"
            "binding Keys\\8 (VolDown): active\n"
            "  rule \"1 Browser\", process \"browser.exe\": remap to VK_NEXT (0x22), repeat every 100 ms\n"
            "  rule \"2 Phone\", process \"phone.exe\": passes the key (ProcessKey 0)\n"
            "  rule \"*\", the fallback: remap to VK_DOWN (0x28), repeat every 100 ms\n");
  std::string second = sim::DumpText(sim::ReadDump(blocks[1]), keys);
  // The deleted KeyPressTimeout keeps the 500 ms of the first load and is marked as kept, no
  // longer as read from the registry.
  EXPECT_NE(second.find("load at 200 ms\nsetting KeyPressTimeout 500 ms (kept)\n"), std::string::npos) << second;
  // Unlike a setting, a deleted binding is gone after the load. The blank after the 7 ends the
  // index, so that a longer number beginning with 7 would not match.
  EXPECT_EQ(second.find("binding Keys\\7 "), std::string::npos) << second;
  // dword:12c is 300, or 0x12c, and its low byte is 0x2c, the code of VK_SNAPSHOT. The dump shows
  // both the key that is sent and the number it came from.
  EXPECT_NE(second.find("  rule \"*\", the fallback: remap to VK_SNAPSHOT (0x2c, the low byte of 300), repeat every "
                        "100 ms\n"),
            std::string::npos)
      << second;
}

}  // namespace
