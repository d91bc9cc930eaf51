// What the module does with hostile input: key events of every type and
// index, registry values of the wrong type or size at every level, a
// configuration application that names windows that are none or ends the
// control window's loop, a host that calls KeyTrap again from its entry
// points on the gesture thread, and unloads while work is in flight. Nothing
// crashes or hangs, every unload leaves no thread, handle or pressed key.
#include "tests/module/hook_harness.h"
#include "support/model_checks.h"
#include "support/model_view.h"

#include "config/loader.h"
#include "config/publication.h"
#include "tapmux.h"

#include <climits>
#include <optional>
#include <functional>
#include <tuple>

namespace {

using namespace hook;

// ---------------------------------------------- key events of any kind

struct EventCase {
  const char* name;
  std::vector<std::pair<INT, INT>> events;  // {type, key}
  std::vector<INT> results;
  size_t clicks;       // click.exe launches once the events are over
  size_t keepAwakes;
};

const EventCase EventCases[] = {
    {"types_0_6_and_negative_on_a_gesture_key", {{0, 3}, {6, 3}, {-1, 3}, {INT_MIN, 3}},
     {0, 0, 0, 0}, 0, 4},
    {"odd_type_on_a_remapped_key", {{0, 4}, {-1, 4}}, {0, 0}, 0, 2},
    {"odd_types_on_an_unbound_key", {{0, 7}, {6, 7}, {-1, 7}}, {1, 1, 1}, 0, 0},
    // Only types 3, 4 and 5 skip the keep-awake inside an open sequence.
    {"odd_type_inside_an_open_sequence", {{1, 3}, {0, 3}, {6, 3}, {2, 3}}, {0, 0, 0, 0}, 1, 4},
    {"key_minus_one_bound_in_the_registry", {{1, -1}, {2, -1}}, {0, 0}, 1, 2},
    {"key_past_the_table_bound_in_the_registry", {{1, 8}, {2, 8}}, {0, 0}, 1, 2},
    {"keys_nobody_binds", {{1, INT_MAX}, {2, INT_MAX}, {1, INT_MIN}, {2, 1000}, {1, -2}},
     {1, 1, 1, 1, 1}, 0, 0},
    {"key_up_with_no_key_down", {{2, 3}, {2, 4}}, {0, 0}, 0, 2},
};

class EventTest : public HookTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventTest, EveryTypeAndIndexGetsAnAnswer) {
  const EventCase& c = GetParam();
  Start(GestureKey("3", true, false, false) + RemapKey("4", 65) + GestureKey("-1", true, false, false) +
        GestureKey("8", true, false, false));
  std::vector<INT> results;
  for (auto [type, key] : c.events) results.push_back(host_->Event(type, key));
  Sleep(1000);
  EXPECT_EQ(results, c.results);
  EXPECT_EQ(Launches("click.exe").size(), c.clicks) << cesim::TraceDump();
  EXPECT_EQ(Find(KeepAwake1).size(), c.keepAwakes);
  EXPECT_TRUE(Find(Press(65)).empty()) << "no type but key-down presses the mapped key";
  EXPECT_TRUE(Find(Release(65)).empty()) << "a key-up releases only what its key-down pressed";
  EXPECT_TRUE(cesim::kbd::KeysDown().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, EventTest, ::testing::ValuesIn(EventCases),
                         [](const ::testing::TestParamInfo<EventCase>& info) {
                           return std::string(info.param.name);
                         });

// ------------------------------------ values of the wrong type or size

void SetRaw(const std::u16string& path, const std::u16string& name, DWORD type,
            const std::vector<BYTE>& data) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, NULL, 0, 0, NULL, &key, NULL),
            ERROR_SUCCESS);
  RegSetValueExW(key, name.c_str(), 0, type, data.empty() ? NULL : data.data(), (DWORD)data.size());
  RegCloseKey(key);
}

std::vector<BYTE> Units(const std::u16string& text, bool terminated) {
  std::vector<BYTE> bytes;
  for (char16_t c : text) bytes.insert(bytes.end(), {(BYTE)(c & 0xFF), (BYTE)(c >> 8)});
  if (terminated) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

const std::vector<BYTE> Eight = {1, 0, 0, 0, 0, 0, 0, 0};  // more than a number's 4 bytes

const std::u16string Root = u"Software\\Quorvane";
const std::u16string Binding5 = Root + u"\\Keys\\5";
const std::u16string Rule5 = Binding5 + u"\\*";
const std::u16string Click5 = Rule5 + u"\\Click";

// One hostile value on top of a key 5 whose "*" rule clicks RunProgram, and
// what the loaded configuration then holds.
struct ValueCase {
  const char* name;
  std::u16string path, value;
  DWORD type;
  std::vector<BYTE> data;
  std::function<bool(const Configuration&)> holds;
};

const KeyBinding* Bound(const Configuration& c) { return FindBinding(c, KeyId{5, 0}); }
const WindowRule* Fallback(const Configuration& c) { return Bound(c) ? RuleAt(*Bound(c), 0) : nullptr; }
const Action* ClickAction(const Configuration& c) {
  return Fallback(c) ? Fallback(c)->GestureActions[Click] : nullptr;
}
// The Click's RunProgram path; nullopt when there is no such action.
std::optional<std::u16string> ClickPath(const Configuration& c) {
  const Action* a = ClickAction(c);
  if (!a || a->ActionType != ActionRunProgram) return std::nullopt;
  return Str(a->Payload.RunProgram.Path);
}

const ValueCase ValueCases[] = {
    {"root_number_of_eight_bytes", Root, u"KeyPressTimeout", REG_BINARY, Eight,
     [](const Configuration& c) { return c.Settings.KeyPressTimeout == 300; }},
    {"root_number_as_a_string", Root, u"DoubleClickTimeout", REG_SZ, Units(u"5", true),
     [](const Configuration& c) { return c.Settings.DoubleClickTimeout == 0x35; }},
    {"root_number_of_no_bytes", Root, u"ProcessOnLock", REG_DWORD, {},
     [](const Configuration& c) { return c.Settings.ProcessOnLock == 0; }},
    {"binding_flag_of_eight_bytes", Binding5, u"Active", REG_BINARY, Eight,
     [](const Configuration& c) { return Bound(c) && !Bound(c)->Active; }},
    {"binding_flag_as_the_string_0", Binding5, u"Active", REG_SZ, Units(u"0", true),
     [](const Configuration& c) { return Bound(c) && Bound(c)->Active; }},
    {"rule_mode_of_one_byte", Rule5, u"KeyMode", REG_BINARY, {1},
     [](const Configuration& c) { return Fallback(c) && Fallback(c)->KeyMode == 1 && !ClickAction(c); }},
    {"rule_text_as_a_number", Rule5, u"WindowText", REG_DWORD, {'A', 0, 'B', 0},
     [](const Configuration& c) { return Fallback(c) && Str(Fallback(c)->WindowText) == u"AB"; }},
    {"rule_text_of_an_odd_size", Rule5, u"WindowText", REG_SZ, {'A', 0, 'B'},
     [](const Configuration& c) { return Fallback(c) && Str(Fallback(c)->WindowText) == u"AB"; }},
    {"action_type_of_eight_bytes", Click5, u"ActionType", REG_BINARY, {1, 0, 0, 0, 0},
     [](const Configuration& c) { return Fallback(c) && !ClickAction(c); }},
    {"action_type_as_a_string", Click5, u"ActionType", REG_SZ, Units(u"1", true),
     [](const Configuration& c) { return Fallback(c) && !ClickAction(c); }},
    {"payload_string_without_terminator", Click5, u"Path", REG_BINARY, Units(u"\\x", false),
     [](const Configuration& c) { return ClickPath(c) && *ClickPath(c) == u"\\x"; }},
    {"payload_string_beyond_the_buffer", Click5, u"Path", REG_SZ,
     Units(std::u16string(1500, u'p'), true),
     [](const Configuration& c) { return ClickPath(c) && ClickPath(c)->empty(); }},
    {"exception_entry_of_any_data", Root + u"\\WindowExceptions\\Class", u"Notes", REG_BINARY, Eight,
     [](const Configuration& c) { return List(c.ClassExceptions) == std::vector<std::u16string>{u"Notes"}; }},
};

// The loader called on the booted device through the module's archive.
// Loads without the module's threads: only the lock a load publishes under.
class RegistryReadTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    InitializeCriticalSection(&StateLock);
  }
  void TearDown() override {
    FreeAllConfigurations();
    DeleteCriticalSection(&StateLock);
    DeviceTest::TearDown();
  }
};

class ValueTest : public RegistryReadTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ValueTest, WrongTypeOrSizeGivesWhatTheLoaderDocuments) {
  const ValueCase& c = GetParam();
  ImportRegistry(RegFile(Binding("5") + Rule("5", "*", Dword("ProcessKey", 1)) + Program("5", "*", "Click", "click.exe")));
  SetRaw(c.path, c.value, c.type, c.data);
  LoadConfiguration();
  EXPECT_TRUE(c.holds(*CurrentConfiguration()));
  Faults faults = ConfigurationFaults(*CurrentConfiguration());
  EXPECT_TRUE(faults.empty()) << Describe(faults);
}

INSTANTIATE_TEST_SUITE_P(Table, ValueTest, ::testing::ValuesIn(ValueCases),
                         [](const ::testing::TestParamInfo<ValueCase>& info) {
                           return std::string(info.param.name);
                         });

// A registry whose enumeration keeps failing (not at one index, at every
// one) ends the enumeration instead of skipping indices for ever: the load
// returns with what it could read.
TEST_F(RegistryReadTest, EnumerationThatKeepsFailingEnds) {
  ImportRegistry(RegFile(Binding("5") + Rule("5", "*", Dword("ProcessKey", 1)) +
                         Exceptions("Class", Sz("Notes", ""))));
  cesim::Fail("RegEnumKeyExW", 1, true);
  cesim::Fail("RegEnumValueW", 1, true);
  LoadConfiguration();
  EXPECT_EQ(CurrentConfiguration()->BindingCount, 0u);
  EXPECT_EQ(CurrentConfiguration()->ClassExceptions.Count, 0u);
  EXPECT_LT(cesim::CallCount("RegEnumKeyExW"), 100u);
  cesim::ClearFailures();
  LoadConfiguration();
  EXPECT_EQ(CurrentConfiguration()->BindingCount, 1u) << "the next load reads it all";
}

// The watched values read as numbers the same way: data over 4 bytes give
// 0, data under 4 bytes fill the low bytes of 0. The same data go to
// "IMEmode" (2 puts key 3 on the FN layer) and to "Lock" (non-zero passes it).
TEST_F(HookTest, WatchedValuesOfTheWrongTypeOrSize) {
  struct Case {
    const char* name;
    DWORD type;
    std::vector<BYTE> data;
    INT result;
    const char* program;  // null: none runs
  } cases[] = {
      {"eight_bytes", REG_BINARY, {2, 0, 0, 0, 0, 0, 0, 0}, 0, "plain.exe"},
      {"one_byte", REG_BINARY, {2}, 1, nullptr},
      {"a_string", REG_SZ, Units(u"2", true), 1, nullptr},
      {"no_bytes", REG_DWORD, {}, 0, "plain.exe"},
      {"two_bytes_with_lock_off", REG_BINARY, {0, 0}, 0, "plain.exe"},
  };
  Start(Binding("3") + Rule("3", "*", Dword("ProcessKey", 1)) + Program("3", "*", "Click", "plain.exe") +
        Binding("FN+3") + Rule("FN+3", "*", Dword("ProcessKey", 1)) +
        Program("FN+3", "*", "Click", "fn.exe"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRaw(u"Software\\XT9 Input Method", u"IMEmode", c.type, c.data);
    SetRaw(u"System\\State", u"Lock", c.type, c.data);
    Sleep(20);
    cesim::ClearTrace();
    EXPECT_EQ(host_->Down(3), c.result);
    EXPECT_EQ(host_->Up(3), c.result);
    Sleep(500);
    EXPECT_EQ(AllLaunches(), c.program ? 1u : 0u) << cesim::TraceDump();
    if (c.program) {
      EXPECT_EQ(Launches(c.program).size(), 1u);
    }
  }
  SetRaw(u"Software\\XT9 Input Method", u"IMEmode", REG_BINARY, {2});
  SetRaw(u"System\\State", u"Lock", REG_BINARY, {0});
  Sleep(20);
  cesim::ClearTrace();
  host_->Down(3);
  host_->Up(3);
  Sleep(500);
  EXPECT_EQ(Launches("fn.exe").size(), 1u) << "one byte 2 is the FN layer";
}

// ------------------------------------- the configuration application

class ControlTest : public HookTest {
 protected:
  HWND Control() const { return FindWindowW(u"_TAPMUX_EVENTS_WND_CLASS_", nullptr); }
};

TEST_F(ControlTest, WindowsThatAreNoneOrGoneAreRefusedOrOutlived) {
  Start(GestureKey("3", true, false, false));
  ConfigApp app;
  // Learning on for windows that are none: refused, keys keep flowing.
  for (LPARAM bogus : {(LPARAM)0, (LPARAM)0x7777, (LPARAM)-1}) {
    EXPECT_EQ(app.Send(u"_KEY_LEARNING_MODE_MESSAGE_", 1, bogus), 0) << bogus;
    EXPECT_EQ(app.Send(u"_TAPMUX_REQUEST_KEY_NAMES_", 0, bogus), 0);
  }
  EXPECT_EQ(host_->Down(3), 0);
  EXPECT_EQ(host_->Up(3), 0);
  Sleep(100);
  EXPECT_EQ(Launches("click.exe").size(), 1u);
  EXPECT_TRUE(app.CopyData().empty());

  // Learning on for a window that then goes away: events are still taken,
  // their posts are lost, and switching off lets keys through again.
  cesim::wm::AppWindow desc;
  desc.cls = u"Learner";
  HWND learner = cesim::wm::Create(desc);
  EXPECT_EQ(app.Send(u"_KEY_LEARNING_MODE_MESSAGE_", 2, (LPARAM)learner), 1) << "any non-zero is on";
  SendMessageW(learner, WM_CLOSE, 0, 0);
  ASSERT_FALSE(IsWindow(learner));
  EXPECT_EQ(host_->Down(3), 0);
  EXPECT_EQ(host_->Up(3), 0);
  // Learning to the control window itself: it ignores the events.
  EXPECT_EQ(app.Send(u"_KEY_LEARNING_MODE_MESSAGE_", 1, (LPARAM)Control()), 1);
  EXPECT_EQ(host_->Down(3), 0);
  EXPECT_EQ(app.Send(u"_TAPMUX_REQUEST_KEY_NAMES_", 0, (LPARAM)Control()), 0);
  EXPECT_EQ(app.Learn(false), 1);
  EXPECT_EQ(host_->Up(3), 0) << "the key is the configuration's again";
  Sleep(100);
  EXPECT_EQ(Launches("click.exe").size(), 1u) << "learning took the presses in between";
  EXPECT_EQ(app.Send(u"_TAPMUX_SETTINGS_CHANGED_MESSAGE_", 0x1234, -5), 0) << "parameters unused";
}

TEST_F(ControlTest, ClosedBeforeTheFirstLoadNoConfigurationEverComes) {
  ImportRegistry(RegFile(GestureKey("3")));
  Load(false);
  host_.reset(new SimHost(Names(8)));
  host_->Init();
  Sleep(10);
  ConfigApp app;
  EXPECT_TRUE(app.CloseControlWindow());
  Sleep(5000);
  EXPECT_EQ(Control(), nullptr);
  EXPECT_EQ(app.SettingsChanged(), -1) << "no window to ask";
  EXPECT_EQ(host_->Down(3), 1) << "nothing was ever loaded";
  EXPECT_EQ(host_->Up(3), 1);
}

// A quit message ends the control thread's loop with its window still
// standing; the window goes with its thread, so nothing of the module
// answers afterwards, and unload still completes.
TEST_F(ControlTest, QuitMessageEndsTheControlChannel) {
  Start(GestureKey("3", true, false, false));
  ConfigApp app;
  PostMessageW(Control(), WM_QUIT, 0, 0);
  Sleep(100);
  EXPECT_EQ(Control(), nullptr);
  EXPECT_EQ(host_->Down(3), 0) << "the configuration loaded before stays in force";
  EXPECT_EQ(host_->Up(3), 0);
  Sleep(100);
  EXPECT_EQ(Launches("click.exe").size(), 1u);
}

// ------------------------------------------------------- a hostile host

DWORD_PTR NullKeyTable = 0;  // a host variable that holds no key table

TEST_F(HookTest, KeyTableVariableHoldingNullIsAnEmptyTable) {
  ImportRegistry(RegFile(ClickKey("3", Dword("ActionType", 11))));
  Load();
  SimHost host({u"Up", u"FUNC", u"Left", u"Key3"});
  SimHost::InitArgs args = host.Args();
  DWORD_PTR base = args.addressInsideHost - args.rvaKeyUp;
  args.rvaKeyTablePointer = (DWORD)((DWORD_PTR)&NullKeyTable - base);
  host.Init(args);
  ConfigApp app;
  EXPECT_EQ(app.RequestKeyNames(), 0);
  EXPECT_TRUE(app.CopyData().empty()) << "no names";
  EXPECT_EQ(app.FnKeyCode(), 0) << "no FN key";
  host.Down(3);
  host.Up(3);
  Sleep(100);
  EXPECT_EQ(Find("HostKeyDown(3, ").size(), 1u) << "the entry points are bound";
}

// NativeKeyPress replays the key through the host on the gesture thread;
// a host that offers the replay to KeyTrap again gets it passed, as the
// replay is meant to have the key's own effect.
TEST_F(HookTest, HostThatOffersTheReplayedKeyToKeyTrapAgain) {
  SimHost::Options options;
  options.reenter = true;
  Start(ClickKey("3", Dword("ActionType", 11)), Names(8), options);
  EXPECT_EQ(host_->Down(3), 0);
  EXPECT_EQ(host_->Up(3), 0);
  Sleep(1000);
  EXPECT_EQ(Find("HostKeyDown(3, ").size(), 1u) << cesim::TraceDump();
  EXPECT_EQ(Find("HostKeyHold(3, ").size(), 1u);
  EXPECT_EQ(Find("HostKeyUp(3, ").size(), 1u);
  EXPECT_EQ(Find("KeyTrap(1, 3) = 1").size(), 1u) << "the replayed key-down passes";
  EXPECT_EQ(Find("KeyTrap(3, 3) = 1").size(), 1u);
  EXPECT_EQ(Find("KeyTrap(2, 3) = 1").size(), 1u);
}

// ------------------------------------------ unload with work in flight

struct InFlightCase {
  const char* name;
  std::string reg;
  std::function<void(SimHost&)> before;
};

const std::string Vibrating = Settings(Dword("VibrateOnKeyPress", 1));

// Sends the settings-changed message from the application's thread without
// waiting for the answer.
void ReloadInTheBackground() {
  DWORD pid = cesim::NewProcess(u"\\Windows\\tapmuxcfg.exe");
  CloseHandle(cesim::StartThread(pid, [] {
    SendMessageW(FindWindowW(u"_TAPMUX_EVENTS_WND_CLASS_", nullptr),
                 RegisterWindowMessageW(u"_TAPMUX_SETTINGS_CHANGED_MESSAGE_"), 0, 0);
  }));
}

const InFlightCase InFlightCases[] = {
    {"gesture_key_held", GestureKey("3"), [](SimHost& h) { h.Down(3); }},
    {"waiting_for_a_second_press", GestureKey("3"),
     [](SimHost& h) {
       h.Down(3);
       h.Up(3);
     }},
    {"remapped_key_held", RemapKey("3", 65), [](SimHost& h) { h.Down(3); }},
    {"remapped_key_repeating", RemapKey("3", 65, true, 20),
     [](SimHost& h) {
       h.Down(3);
       Sleep(300);
     }},
    {"remapped_key_held_then_taken_by_a_gesture_rule",
     RemapKey("3", 65) + Rule("3", "notes", Dword("ProcessKey", 1) + Dword("MatchType", 0) + Sz("WindowText", "Notes")) +
         Program("3", "notes", "Click", "notes.exe"),
     [](SimHost& h) {
       h.Down(3);
       cesim::wm::AppWindow notes;
       notes.cls = u"Notes";
       cesim::wm::Bring(cesim::wm::Create(notes));
       h.Down(3);  // the host repeats the key-down while it is held
     }},
    {"action_waiting_inside_native_key_press",
     ClickKey("3", Dword("ActionType", 11)),
     [](SimHost& h) {
       h.Down(3);
       h.Up(3);
       Sleep(5);
     }},
    {"learning_on", GestureKey("3"),
     [](SimHost& h) {
       ConfigApp app;
       app.Learn(true);
       h.Down(3);
     }},
    {"reload_stopping_the_vibration_thread", Vibrating,
     [](SimHost&) {
       ImportRegistry(RegFile(Settings(Dword("VibrateOnKeyPress", 0))));
       ReloadInTheBackground();
       Sleep(50);
     }},
    {"reload_starting_the_vibration_thread", GestureKey("3"),
     [](SimHost&) {
       ImportRegistry(RegFile(Vibrating));
       ReloadInTheBackground();
     }},
    // The reload starts the thread, and the unload takes the loader lock
    // before the new thread has had its first turn: it can then never start.
    {"reload_starting_the_vibration_thread_just_before", GestureKey("3"),
     [](SimHost&) {
       ImportRegistry(RegFile(Vibrating));
       ReloadInTheBackground();
       Sleep(0);
     }},
};

// Each case also under a few seeds of the random scheduler: the unload may
// meet the work at any of its waits.
class UnloadTest : public HookTest,
                   public ::testing::WithParamInterface<std::tuple<InFlightCase, uint32_t>> {
  cesim::Options Options() override {
    cesim::Options o;
    o.seed = std::get<1>(GetParam());
    return o;
  }
};

TEST_P(UnloadTest, CompletesAndLeavesNoKeyDown) {
  const InFlightCase& c = std::get<0>(GetParam());
  Start(c.reg);
  c.before(*host_);
  uint64_t start = cesim::Now();
  host_.reset();
  Unload();
  EXPECT_LE(cesim::Now() - start, 1000u);
  EXPECT_TRUE(cesim::kbd::KeysDown().empty()) << cesim::TraceDump();
}

INSTANTIATE_TEST_SUITE_P(Table, UnloadTest,
                         ::testing::Combine(::testing::ValuesIn(InFlightCases), ::testing::Values(0u, 1u, 2u, 3u)),
                         [](const ::testing::TestParamInfo<std::tuple<InFlightCase, uint32_t>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_seed" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
