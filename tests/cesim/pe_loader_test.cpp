// Loading a Windows CE ARM DLL (the 32-bit ARM build, under qemu-arm): its
// imports bound by name to cesim's implementations, or the load refused
// naming what cesim lacks; DllMain's calls; exports by name; relocation; the
// kernel data page at every switch; threads ended inside the DLL's frames,
// which have no unwind tables, at a shutdown and at a process exit.
// The DLLs are tests/cesim/pe_fixture, built as the device binary is.
#if defined(CESIM_PE_FIXTURES)

#include "support/device_fixture.h"

#include "cesim/ce.h"
#include "cesim/services.h"

#include "platform/text/utf8.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The tests append names that begin with a slash, and the expected error texts repeat the
// resulting path, so a change in how it is joined changes those texts too.
const std::string kFixtures = CESIM_PE_FIXTURES;

using Number = DWORD (*)();
using Length = size_t (*)(const WCHAR*);
using Compare = int (*)(const WCHAR*, const WCHAR*);
using Name = const WCHAR* (*)(int);
using Bump = LONG (*)();
using StartWorkers = void (*)(HANDLE);
using Start = void (*)();

// F has to match the export's declaration in the fixture, since the cast checks nothing. The check
// is EXPECT_NE because gtest's fatal assertions need a function that returns void, so a missing
// export is reported and null is still returned.
template <class F>
F Proc(HMODULE h, LPCWSTR name) {
  FARPROC f = GetProcAddressW(h, name);
  EXPECT_NE(f, nullptr) << "no export " << text::Narrow(name);
  // The step through void (*)() is the form GCC's cast-function-type warning accepts between
  // unlike function types.
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(f));
}

// What the fixture wrote to the debug channel, each with its thread.
struct Said {
  DWORD thread;
  std::string text;
  bool operator==(const Said& o) const { return thread == o.thread && text == o.text; }
};
// Copies the channel as it stands at the call, so a test sleeps first to let the DLL's other
// threads write their lines.
std::vector<Said> Story() {
  std::vector<Said> lines;
  for (auto& line : cesim::DebugLines()) lines.push_back({line.thread, line.text});
  return lines;
}
std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (auto& line : cesim::DebugLines()) texts.push_back(line.text);
  return texts;
}
// Matches whole lines: "DllMain 2, reserved 1" does not count as "DllMain 2, reserved 0".
size_t Count(const std::vector<std::string>& texts, const std::string& text) {
  return std::count(texts.begin(), texts.end(), text);
}

class PeLoaderTest : public DeviceTest {
 protected:
  // LoadLibraryW is given the registered name, not the path of the file. The registration follows
  // the base set-up, just as the shutdown test registers again after its Boot.
  void SetUp() override {
    DeviceTest::SetUp();
    cesim::loader::Register(u"fixture.dll", kFixtures + "/pe_fixture.dll");
  }
};

TEST_F(PeLoaderTest, ImportsAreCesimsOwnAndExportsAreFoundByName) {
  HMODULE h = LoadLibraryW(u"fixture.dll");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Proc<Length>(h, u"FixtureLength")(u"tapmux"), 6u) << "wcslen reads 2-byte characters";
  EXPECT_EQ(Proc<Compare>(h, u"FixtureCompare")(u"KeyTrap", u"KEYtrap"), 0) << "_wcsicmp";
  // Shows that case is folded before ordering: by raw code units 'a' (0x61) is above 'B' (0x42)
  // and the result would be positive.
  EXPECT_LT(Proc<Compare>(h, u"FixtureCompare")(u"a", u"B"), 0);
  EXPECT_EQ(GetProcAddressW(h, u"DllMain"), nullptr) << "only what the .def exports";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
  // Win32 passes an ordinal as a small integer in the name pointer, so the value 1 must be
  // recognised as no string and not be read through.
  EXPECT_EQ(GetProcAddressW(h, reinterpret_cast<LPCWSTR>(uintptr_t{1})), nullptr) << "no exports by ordinal";
  EXPECT_TRUE(FreeLibrary(h));
  // Reason 1 is the process attach and 0 the detach. Reserved is null in both because the DLL is
  // loaded and freed by explicit calls.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"DllMain 1, reserved 0", "DllMain 0, reserved 0"}));
  EXPECT_EQ(cesim::TraceTexts(), (std::vector<std::string>{"LoadLibraryW(\"fixture.dll\") = <fixture.dll>",
                                                           "FreeLibrary(<fixture.dll>)"}));
}

// One file registered under two names gives two images. At most one can sit at the file's
// preferred base, so the other works only if its base relocations were applied.
TEST_F(PeLoaderTest, ASecondImageIsRelocatedAndKeepsItsOwnState) {
  cesim::loader::Register(u"copy.dll", kFixtures + "/pe_fixture.dll");
  HMODULE one = LoadLibraryW(u"fixture.dll");
  HMODULE two = LoadLibraryW(u"copy.dll");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  auto nameOne = Proc<Name>(one, u"FixtureName");
  auto nameTwo = Proc<Name>(two, u"FixtureName");
  EXPECT_NE((void*)nameOne, (void*)nameTwo) << "two images";
  for (int i : {0, 2}) {
    EXPECT_EQ(std::u16string(nameOne(i)), std::u16string(nameTwo(i)));
    // Equal text alone would also pass if both tables pointed into one image, so the addresses are
    // compared as well.
    EXPECT_NE(nameOne(i), nameTwo(i)) << "each image's table points into that image";
  }
  EXPECT_EQ(std::u16string(nameTwo(1)), u"one");
  // Bumps is a plain global of the DLL: the first image counts 1, 2 while the second still starts
  // at 1, so their writable data is separate.
  EXPECT_EQ(Proc<Bump>(one, u"FixtureBump")(), 1);
  EXPECT_EQ(Proc<Bump>(one, u"FixtureBump")(), 2);
  EXPECT_EQ(Proc<Bump>(two, u"FixtureBump")(), 1);
  FreeLibrary(two);
  FreeLibrary(one);
  // This image's counter stood at 1 when it was freed. A result of 2 after the reload would mean
  // that the old data had been kept.
  HMODULE again = LoadLibraryW(u"copy.dll");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Proc<Bump>(again, u"FixtureBump")(), 1) << "a reload starts from the file";
  FreeLibrary(again);
}

TEST_F(PeLoaderTest, ALoadThatCesimCannotBindFailsNamingWhatIsMissing) {
  struct Case {
    const char16_t* dll;
    const char* file;
    DWORD error;
    std::string says;
  } cases[] = {
      {u"missing.dll", "/missing.dll", ERROR_PROC_NOT_FOUND,
       "cesim: cannot load missing.dll from " + kFixtures +
           "/missing.dll: it imports what cesim does not implement: NoSuchCall from coredll.dll, NorThisOne from "
           "coredll.dll\n"},
      {u"foreign.dll", "/foreign.dll", ERROR_MOD_NOT_FOUND,
       "cesim: cannot load foreign.dll from " + kFixtures +
           "/foreign.dll: it imports from aygshell.dll, which cesim does not provide\n"},
  };
  // The two refusals differ in kind. With a known DLL each missing name is listed and the error is
  // about a procedure; with an unknown DLL only the DLL is named and the error is about a module.
  for (const Case& c : cases) {
    cesim::loader::Register(c.dll, kFixtures + c.file);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadLibraryW(c.dll), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.says);
    // A refused load must leave no reference behind, or the name would count as loaded.
    EXPECT_EQ(cesim::loader::References(c.dll), 0);
  }
  EXPECT_TRUE(cesim::DebugLines().empty()) << "no DllMain ran";
}

TEST_F(PeLoaderTest, TheKernelPageHoldsTheRunningThreadAtEverySwitch) {
  HMODULE h = LoadLibraryW(u"fixture.dll");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Proc<Number>(h, u"FixtureThreadId")(), GetCurrentThreadId());
  EXPECT_EQ(Proc<Number>(h, u"FixtureProcessId")(), GetCurrentProcessId());
  // Manual reset, initially unset: both workers wait on it, and the single SetEvent below releases
  // both.
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Proc<StartWorkers>(h, u"FixtureStartWorkers")(never);
  // Each worker sleeps 10 ms before it reports, so after 50 both have written their line and wait
  // on the event.
  Sleep(50);
  std::vector<DWORD> workers;
  for (const Said& s : Story())
    if (s.text.rfind("worker ", 0) == 0) {
      std::string id = std::to_string(s.thread);
      // The expected id is the one cesim recorded for the line. A page written only when a thread
      // starts would hold a later thread's id after the sleep, and the second number would differ.
      EXPECT_EQ(s.text, "worker " + id + " " + id) << "the page before and after a sleep in which others ran";
      workers.push_back(s.thread);
    }
  ASSERT_EQ(workers.size(), 2u);
  EXPECT_NE(workers[0], workers[1]);

  DWORD app = cesim::NewProcess(u"\\Windows\\app.exe");
  DWORD seen = 0;
  // The new process has not loaded the DLL, but its thread can call the export, and the page must
  // name that process. The lambda refers to locals, so the test sleeps until it has run.
  CloseHandle(cesim::StartThread(app, [&] { seen = Proc<Number>(h, u"FixtureProcessId")(); }));
  Sleep(1);
  EXPECT_EQ(seen, app);
  SetEvent(never);
  // The workers need this turn to return out of the DLL's code before FreeLibrary takes the image
  // away.
  Sleep(1);
  FreeLibrary(h);
  CloseHandle(never);
}

// Every thread of the process that starts, and ends by itself, tells the DLL;
// threads ended by a shutdown or process exit do not.
TEST_F(PeLoaderTest, ThreadsStartAndEndThroughDllMain) {
  HMODULE h = LoadLibraryW(u"fixture.dll");
  ASSERT_NE(h, nullptr);
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Proc<StartWorkers>(h, u"FixtureStartWorkers")(never);
  Sleep(50);
  // Zero stands for "no such line", which the assertion below turns into a failure.
  DWORD returner = 0;
  for (const Said& s : Story())
    if (s.text.rfind("returner ", 0) == 0) returner = s.thread;
  ASSERT_NE(returner, 0u);
  std::vector<std::string> its;
  for (const Said& s : Story())
    if (s.thread == returner) its.push_back(s.text);
  EXPECT_EQ(its, (std::vector<std::string>{
                     "DllMain 2, reserved 0",
                     "returner " + std::to_string(returner) + " " + std::to_string(GetCurrentProcessId()),
                     "DllMain 3, reserved 0",
                 }));
  // Two workers and the returner make three. The thread that loaded the DLL got reason 1 instead.
  EXPECT_EQ(Count(Texts(), "DllMain 2, reserved 0"), 3u);

  DWORD app = cesim::NewProcess(u"\\Windows\\app.exe");
  CloseHandle(cesim::StartThread(app, [] {}));
  Sleep(1);
  EXPECT_EQ(Count(Texts(), "DllMain 2, reserved 0"), 3u) << "a thread of a process without the DLL";
  SetEvent(never);
  Sleep(1);
  // The returner's detach was the first; the two workers add theirs once the event lets them
  // return.
  EXPECT_EQ(Count(Texts(), "DllMain 3, reserved 0"), 3u);
  FreeLibrary(h);
  CloseHandle(never);
}

// The threads wait inside the DLL's frames, one of them in a window procedure
// that DispatchMessageW called: a throw through those frames would end the
// test program.
TEST_F(PeLoaderTest, AShutdownEndsThreadsWaitingInsideTheDll) {
  HMODULE h = LoadLibraryW(u"fixture.dll");
  ASSERT_NE(h, nullptr);
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Proc<StartWorkers>(h, u"FixtureStartWorkers")(never);
  Proc<Start>(h, u"FixtureStartWindow")();
  Sleep(50);
  ASSERT_EQ(Count(Texts(), "the window procedure sleeps"), 1u);
  // Two workers and the window thread. The returner has ended, and the test's own thread is not
  // counted.
  ASSERT_EQ(cesim::LiveThreads(), 3u);
  cesim::Shutdown();

  cesim::Boot();
  cesim::loader::Register(u"fixture.dll", kFixtures + "/pe_fixture.dll");
  h = LoadLibraryW(u"fixture.dll");
  ASSERT_NE(h, nullptr) << "the shutdown unmapped the image";
  EXPECT_EQ(Proc<Bump>(h, u"FixtureBump")(), 1);
  FreeLibrary(h);
}

TEST_F(PeLoaderTest, AProcessExitEndsItsThreadsInsideTheDllThenDetaches) {
  DWORD app = cesim::NewProcess(u"\\Windows\\app.exe");
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE loader = cesim::StartThread(app, [never] {
    HMODULE h = LoadLibraryW(u"fixture.dll");
    if (!h) return;
    Proc<StartWorkers>(h, u"FixtureStartWorkers")(never);
    Proc<Start>(h, u"FixtureStartWindow")();
    // The loading thread stays alive without freeing the DLL, so the exit finds it loaded. It is
    // also the fourth thread counted below, beside two workers and the window thread.
    Sleep(INFINITE);
  });
  Sleep(50);
  ASSERT_EQ(cesim::LiveThreadsOf(app), 4u);
  cesim::ExitProcess(app);
  EXPECT_EQ(cesim::LiveThreadsOf(app), 0u);
  // A non-null reserved tells DllMain that the process is ending, unlike the 0 of FreeLibrary. As
  // the last line, it also shows that no thread reported after it.
  EXPECT_EQ(Texts().back(), "DllMain 0, reserved 1");
  EXPECT_EQ(cesim::loader::References(u"fixture.dll"), 0);
  EXPECT_EQ(WaitForSingleObject(never, 0), WAIT_TIMEOUT) << "the state lock and the event outlive the ended waits";
  CloseHandle(loader);
  CloseHandle(never);
}

// The inherited set-up registers fixture.dll here too, so the load is refused for the mode and not
// for an unknown name.
class PeRealModeTest : public RealTime<PeLoaderTest> {};

TEST_F(PeRealModeTest, RealModeRefusesAPeImage) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadLibraryW(u"fixture.dll"), nullptr);
  EXPECT_EQ(GetLastError(), 50u) << "ERROR_NOT_SUPPORTED";
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "cesim: cannot load fixture.dll from " + kFixtures +
                "/pe_fixture.dll: real mode runs threads in parallel, and a PE module reads its thread's id from "
                "the one kernel data page: PE modules run in virtual mode only\n");
}

}  // namespace

#endif
