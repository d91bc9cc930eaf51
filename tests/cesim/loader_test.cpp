// Library loading as the module relies on it: a real DLL loaded, counted,
// unloaded and reloaded from zeroed state; DllMain under the loader lock;
// the detach of a process exit; exports of the simulated modules.
#include "support/device_fixture.h"

#include "cesim/ce.h"
#include "cesim/services.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Bump = int (*)();
using IsApiReady = BOOL (*)(DWORD);
using ThreadStart = BOOL (*)(BOOL);

// Adds the fixture DLL to the device under the name "Fixture.dll", so that LoadLibraryW in these
// tests brings in a real image with its own DllMain and counter. The base SetUp goes first, and
// the registration then applies to the device the test runs on.
class LoaderTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    cesim::loader::Register(u"Fixture.dll", CESIM_FIXTURE_DLL);
  }
};

template <class F>
F Proc(HMODULE h, LPCWSTR name) {
  // GCC takes void (*)() as matching every function type, so going through it avoids a warning
  // about unlike function types. F is not checked against the export and must have its true
  // signature. A null result stays null.
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddressW(h, name)));
}

// By Windows convention a pointer whose value fits in 16 bits is an ordinal and not a string, so
// the result must not be read as text.
LPCWSTR Ordinal(WORD n) { return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(n)); }

// Lines that the fixture and these tests recorded, with the loader's own.
std::vector<std::string> Story() {
  // Lines keep the order of the trace, which need not be the order of their times: a call is
  // stamped with the time it began but may be listed after lines recorded during it.
  std::vector<std::string> lines;
  for (auto& line : cesim::TraceLines())
    lines.push_back(std::to_string(line.time) + " " + line.text);
  return lines;
}

TEST_F(LoaderTest, ReferencesAreCountedAndAReloadStartsFromZeroedState) {
  HMODULE h = LoadLibraryW(u"fixture.dll");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(LoadLibraryW(u"\\Windows\\FIXTURE.DLL"), h) << "any case, any directory: the same module";
  EXPECT_EQ(cesim::loader::References(u"fixture.dll"), 2);
  auto bump = Proc<Bump>(h, u"FixtureBump");
  ASSERT_NE(bump, nullptr);
  EXPECT_EQ(bump(), 1);
  EXPECT_EQ(bump(), 2);

  // Drops the count from 2 to 1, so bump may still be called. After the next FreeLibrary the image
  // is gone and the pointer must not be used.
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_EQ(bump(), 3) << "one reference left: still loaded";
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_EQ(GetModuleHandleW(u"fixture.dll"), nullptr);
  EXPECT_FALSE(FreeLibrary(h));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);

  // A name without an extension finds the DLL too.
  HMODULE again = LoadLibraryW(u"fixture");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Proc<Bump>(again, u"FixtureBump")(), 1) << "the reloaded image starts from zero";
  EXPECT_TRUE(FreeLibrary(again));

  std::vector<std::string> texts = cesim::TraceTexts();
  auto count = [&](const std::string& s) { return std::count(texts.begin(), texts.end(), s); };
  auto detaches = std::count_if(texts.begin(), texts.end(), [](const std::string& s) {
    // Compares only the start of the line, because the fixture goes on with a thread count.
    return s.rfind("fixture detach, reserved NULL", 0) == 0;
  });
  // Three successful loads give two attaches, as the second load only raised the count of a module
  // already there.
  EXPECT_EQ(count("fixture attach, counter 0"), 2);
  EXPECT_EQ(detaches, 2);
  EXPECT_EQ(count("LoadLibraryW(\"fixture.dll\") = <Fixture.dll>"), 1);
  EXPECT_EQ(count("LoadLibraryW(\"\\Windows\\FIXTURE.DLL\") = <Fixture.dll>"), 1);
  // FreeLibrary was called four times, but the call on the stale handle leaves no such line.
  EXPECT_EQ(count("FreeLibrary(<Fixture.dll>)"), 3);
}

TEST_F(LoaderTest, ThreadsCreatedWhileDllMainRunsStartOnlyAfterItReturns) {
  // The helper wakes at 10, in the middle of the attach that runs from 1 to 51, and creates its
  // thread there. That thread has to wait until 51 like the fixture's own.
  HANDLE helper = cesim::StartThread(cesim::HostProcess(), [] {
    Sleep(10);
    cesim::Record("helper creates a thread");
    CloseHandle(CreateThread(nullptr, 0, [](LPVOID) -> DWORD {
      cesim::Record("helper's thread runs");
      return 0;
    }, nullptr, 0, nullptr));
  });
  Sleep(1);  // the helper has started: asleep until 10
  HMODULE h = LoadLibraryW(u"fixture.dll");
  ASSERT_NE(h, nullptr);
  Sleep(1);
  // The LoadLibraryW line carries its starting time 1 but comes after the attach lines. The two
  // held threads then run in the order of their creation.
  EXPECT_EQ(Story(), (std::vector<std::string>{
                         "1 fixture attach, counter 0",
                         "10 helper creates a thread",
                         "51 fixture attach returns",
                         "1 LoadLibraryW(\"fixture.dll\") = <Fixture.dll>",
                         "51 fixture thread runs",
                         "51 helper's thread runs",
                     }));
  FreeLibrary(h);
  CloseHandle(helper);
}

TEST_F(LoaderTest, ProcessExitDetachesWithReservedSetOnceItsOtherThreadsAreGone) {
  DWORD app = cesim::NewProcess(u"\\Windows\\app.exe");
  // The load happens on a thread of app, so the reference is that process's and goes when it
  // exits. The endless sleeps keep both threads alive until then.
  HANDLE loader = cesim::StartThread(app, [] {
    LoadLibraryW(u"fixture.dll");
    Sleep(INFINITE);
  });
  HANDLE idle = cesim::StartThread(app, [] { Sleep(INFINITE); });
  // Longer than the 50 ms the attach takes, so the library is fully loaded before the exit.
  Sleep(100);
  ASSERT_EQ(cesim::loader::References(u"fixture.dll"), 1);

  cesim::ExitProcess(app);
  EXPECT_EQ(TraceFrom("fixture detach").at(0), "fixture detach, reserved non-null, 0 threads alive");
  EXPECT_EQ(cesim::loader::References(u"fixture.dll"), 0);
  EXPECT_EQ(cesim::LiveThreads(), 0u);
  CloseHandle(loader);
  CloseHandle(idle);
}

TEST_F(LoaderTest, CoredllExportsIsAPIReadyAndTheThreadStartCall) {
  HMODULE core = GetModuleHandleW(u"coredll.dll");
  ASSERT_NE(core, nullptr);
  auto ready = Proc<IsApiReady>(core, u"IsAPIReady");
  ASSERT_NE(ready, nullptr);
  // Only the shell is marked as not ready, so the window manager must still answer TRUE.
  cesim::shell::SetAPIReady(SH_SHELL, false);
  EXPECT_TRUE(ready(SH_WMGR));
  EXPECT_FALSE(ready(SH_SHELL));

  auto start = Proc<ThreadStart>(core, Ordinal(630));
  ASSERT_NE(start, nullptr);
  start(TRUE);
  ASSERT_EQ(cesim::loader::ThreadStartCalls().size(), 1u);
  EXPECT_EQ(cesim::loader::ThreadStartCalls()[0].thread, GetCurrentThreadId());
  EXPECT_EQ(cesim::loader::ThreadStartCalls()[0].argument, TRUE);

  EXPECT_EQ(GetProcAddressW(core, Ordinal(631)), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
  // Takes the export away but not the module: its handle is still found, here by a name without
  // extension and in capitals.
  cesim::loader::SetCoredll(false);
  EXPECT_EQ(GetProcAddressW(core, u"IsAPIReady"), nullptr);
  EXPECT_EQ(GetModuleHandleW(u"COREDLL"), core);
}

TEST_F(LoaderTest, RealDllsExportByNameOnly) {
  HMODULE h = LoadLibraryW(u"fixture.dll");
  EXPECT_EQ(GetProcAddressW(h, Ordinal(1)), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(GetProcAddressW(h, u"fixturebump"), nullptr) << "export names keep their case";
  // A handle that belongs to no module gives a different error from a missing export.
  EXPECT_EQ(GetProcAddressW(reinterpret_cast<HMODULE>(uintptr_t{0x1234}), u"FixtureBump"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  FreeLibrary(h);
}

// When present is false the load itself fails and the other two fields have no effect.
struct BthutilCase {
  bool present, hasGetMode, hasSetMode;
};

class BthutilTest : public LoaderTest, public ::testing::WithParamInterface<BthutilCase> {};

TEST_P(BthutilTest, LoadsWhilePresentWithTheExportsItHas) {
  BthutilCase c = GetParam();
  // Has to come before the load, whose result depends on it.
  cesim::bt::SetLibrary(c.present, c.hasGetMode, c.hasSetMode);
  HMODULE h = LoadLibraryW(u"bthutil.dll");
  if (!c.present) {
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(cesim::TraceTexts(), std::vector<std::string>{"LoadLibraryW(\"bthutil.dll\") = NULL"});
    return;
  }
  ASSERT_NE(h, nullptr);
  auto get = Proc<BthGetModeProc>(h, u"BthGetMode");
  auto set = Proc<BthSetModeProc>(h, u"BthSetMode");
  EXPECT_EQ(get != nullptr, c.hasGetMode);
  EXPECT_EQ(set != nullptr, c.hasSetMode);
  if (get) {
    // Filled with a value that is not the expected mode, so a call that writes nothing would show.
    DWORD mode = 0xdeadbeef;
    cesim::bt::SetRadio(BTH_CONNECTABLE);
    EXPECT_EQ(get(&mode), 0);
    EXPECT_EQ(mode, (DWORD)BTH_CONNECTABLE);
  }
  if (set) {
    EXPECT_EQ(set(BTH_DISCOVERABLE), 0);
    EXPECT_EQ(cesim::bt::Radio(), (DWORD)BTH_DISCOVERABLE);
  }
  EXPECT_TRUE(FreeLibrary(h));
  std::vector<std::string> expected{"LoadLibraryW(\"bthutil.dll\") = <bthutil.dll>"};
  // Setting the mode is traced with its value, whereas reading it and SetRadio add no line.
  if (set) expected.push_back("BthSetMode(2)");
  expected.push_back("FreeLibrary(<bthutil.dll>)");
  EXPECT_EQ(cesim::TraceTexts(), expected);
}

INSTANTIATE_TEST_SUITE_P(Variants, BthutilTest,
                         ::testing::Values(BthutilCase{true, true, true}, BthutilCase{false, true, true},
                                           BthutilCase{true, false, true}, BthutilCase{true, true, false}));

TEST_F(LoaderTest, InjectedFailuresLoadNothingAndFindNothing) {
  cesim::Fail("LoadLibraryW", 1, false);
  EXPECT_EQ(LoadLibraryW(u"fixture.dll"), nullptr);
  EXPECT_EQ(cesim::loader::References(u"fixture.dll"), 0);
  // A load that was made to fail must not reach DllMain, so the fixture has recorded nothing.
  EXPECT_TRUE(TraceFrom("fixture attach").empty());

  HMODULE h = LoadLibraryW(u"fixture.dll");
  ASSERT_NE(h, nullptr) << "only the first call was to fail";
  // Without further arguments the failure lasts: both lookups below fail, in the real DLL and in
  // the simulated coredll alike, until ClearFailures.
  cesim::Fail("GetProcAddressW");
  EXPECT_EQ(GetProcAddressW(h, u"FixtureBump"), nullptr);
  EXPECT_EQ(GetProcAddressW(GetModuleHandleW(u"coredll.dll"), u"IsAPIReady"), nullptr);
  cesim::ClearFailures();
  FreeLibrary(h);
}

}  // namespace
