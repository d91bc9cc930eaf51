// Windows as the module relies on them: classes, creation and destruction,
// FindWindowW, the foreground, class and text reads, and the windows of a
// thread that ends.
#include <string>
#include <vector>

#include "tests/cesim/wm_world.h"

namespace {

using Lines = std::vector<std::string>;

TEST_F(WindowTest, ClassIsRegisteredOnceAndUnregisteredOnlyWithoutWindows) {
  // The fixture's SetUp has already registered WmTest, so this is the second registration.
  // Spelling it in capitals makes the same call check that names are compared without case.
  WNDCLASSW again{};
  again.lpfnWndProc = TestProc;
  again.lpszClassName = TEXT("WMTEST");
  EXPECT_EQ(RegisterClassW(&again), 0) << "class names ignore case";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLASS_ALREADY_EXISTS);

  HWND w = Make(TEXT("w"));
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(UnregisterClassW(TEST_CLASS, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLASS_HAS_WINDOWS);
  // The window has to go first: the class can be unregistered only once none of its windows is
  // left. After that, a second unregister and a new Make both fail, because the name is unknown.
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassW(TEST_CLASS, nullptr));
  EXPECT_FALSE(UnregisterClassW(TEST_CLASS, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLASS_DOES_NOT_EXIST);
  EXPECT_EQ(Make(TEXT("w")), nullptr);
}

TEST_F(WindowTest, CreateAndDestroyTalkToTheProcedureSynchronously) {
  BOOL existedInCreate = FALSE;
  // TestProc runs this handler inside CreateWindowExW, before Make returns, so the flag is already
  // set when it is checked. The handle passed in must count as a window by then.
  On(WM_CREATE, [&](HWND hwnd, WPARAM, LPARAM) -> LRESULT {
    existedInCreate = IsWindow(hwnd);
    return 0;
  });
  HWND w = Make(TEXT("life"));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(existedInCreate);
  // SeenOf keeps only the two listed messages, so further messages around creation do not matter
  // here. The exact list from SeenBy stands in the known-difference block for that reason.
  EXPECT_EQ(SeenOf(w, {WM_CREATE, WM_DESTROY}), std::vector<UINT>{WM_CREATE});
  KNOWN_DIFFERENCE(kAroundCreate) { EXPECT_EQ(SeenBy(w), std::vector<UINT>{WM_CREATE}); }

  // Starts as TRUE so that a body that never ran would fail the check. Join waits for the thread
  // to end, which makes the write visible before the read.
  BOOL byOtherThread = TRUE;
  Join(RunThread([&] { byOtherThread = DestroyWindow(w); }));
  EXPECT_FALSE(byOtherThread) << "only the owning thread destroys a window";
  EXPECT_TRUE(IsWindow(w));

  BOOL existedInDestroy = FALSE;
  // WM_DESTROY arrives while DestroyWindow is still running, and the handle must stay valid until
  // the handler returns. IsWindow turns false only after the call.
  On(WM_DESTROY, [&](HWND hwnd, WPARAM, LPARAM) -> LRESULT {
    existedInDestroy = IsWindow(hwnd);
    return 0;
  });
  EXPECT_TRUE(DestroyWindow(w));
  EXPECT_TRUE(existedInDestroy);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(SeenOf(w, {WM_CREATE, WM_DESTROY}), (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
  KNOWN_DIFFERENCE(kAroundCreate) { EXPECT_EQ(SeenBy(w), (std::vector<UINT>{WM_CREATE, WM_DESTROY})); }
  EXPECT_FALSE(DestroyWindow(w));
  KNOWN_DIFFERENCE("open: DestroyWindow of a destroyed window sets error 5 on Wine, 1400 on cesim") {
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  }

  // On replaces the earlier WM_CREATE handler, since there is one answer per message. Returning -1
  // refuses the creation: CreateWindowExW gives NULL and no window with that title may be left to
  // find.
  On(WM_CREATE, [](HWND, WPARAM, LPARAM) -> LRESULT { return -1; });
  EXPECT_EQ(Make(TEXT("refused")), nullptr);
  EXPECT_EQ(FindWindowW(nullptr, TEXT("refused")), nullptr);

  CESIM_ONLY("its trace") {
    // 0x80000000 is the WS_POPUP that Make passes by default. The three DestroyWindow lines are,
    // in order, the other thread's refused call, the one that worked, which carries no result, and
    // the repeat on the dead handle. Lookups such as IsWindow and FindWindowW leave no line.
    EXPECT_EQ(world::Trace(), (Lines{
                                  "CreateWindowExW(0x0, \"WmTest\", \"life\", 0x80000000) = <WmTest \"life\">",
                                  "DestroyWindow(<WmTest \"life\">) = 0",
                                  "DestroyWindow(<WmTest \"life\">)",
                                  "DestroyWindow(<WmTest \"life\">) = 0",
                                  "CreateWindowExW(0x0, \"WmTest\", \"refused\", 0x80000000) = NULL",
                              }));
  }
}

TEST_F(WindowTest, DefWindowProcDestroysOnWmClose) {
  HWND w = Make(TEXT("closing"));
  // No handler is set for WM_CLOSE, so TestProc passes it to DefWindowProcW, which destroys the
  // window. This happens within SendMessageW because the window belongs to the calling thread, so
  // it is gone on the next line.
  EXPECT_EQ(SendMessageW(w, WM_CLOSE, 0, 0), 0);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(SeenOf(w, {WM_CREATE, WM_CLOSE, WM_DESTROY}), (std::vector<UINT>{WM_CREATE, WM_CLOSE, WM_DESTROY}));
  KNOWN_DIFFERENCE(kAroundCreate) { EXPECT_EQ(SeenBy(w), (std::vector<UINT>{WM_CREATE, WM_CLOSE, WM_DESTROY})); }
}

TEST_F(WindowTest, FindWindowMatchesClassAndTitleIgnoringCase) {
  HWND alpha = world::Start(u"Alpha", u"One");
  HWND two = world::Start(u"Beta", u"Two");
  HWND three = world::Start(u"Beta", u"Three");
  world::Bring(two);
  world::Bring(three);  // in front of every other window
  // Both arguments must match when given, and null matches anything. With several matches the
  // frontmost wins, so Beta alone finds three, not two, and two nulls find three as well. "Alph"
  // shows that a prefix is not enough, and the desktop's own class is not found.
  struct Case {
    const WCHAR* cls;
    const WCHAR* title;
    HWND found;
  } cases[] = {
      {TEXT("Alpha"), nullptr, alpha},   {TEXT("aLPHA"), nullptr, alpha},
      {nullptr, TEXT("Two"), two},       {nullptr, TEXT("two"), two},
      {TEXT("Beta"), TEXT("Two"), two},  {TEXT("Beta"), nullptr, three},
      {TEXT("Alpha"), TEXT("Two"), nullptr}, {TEXT("Alph"), nullptr, nullptr},
      {nullptr, nullptr, three},         {TEXT("#32769"), nullptr, nullptr},
  };
  for (size_t i = 0; i < std::size(cases); i++) {
    SCOPED_TRACE("case " + std::to_string(i));
    EXPECT_EQ(FindWindowW(cases[i].cls, cases[i].title), cases[i].found);
  }
}

TEST_F(WindowTest, ClassAndTextReadsTruncateAndTerminate) {
  // 70 characters is longer than the 64 read first, so that read is cut to 63 plus the terminator.
  // A size of 71 just holds the whole title, and a size of 1 leaves room for the terminator alone.
  std::u16string longTitle(70, u'x');
  HWND w = Make((const WCHAR*)longTitle.c_str());
  HWND untitled = Make(nullptr);
  using Read = int(WINAPI*)(HWND, LPWSTR, int);
  struct Case {
    Read read;
    HWND hwnd;
    int max;
    std::u16string expected;
  } cases[] = {
      {GetWindowTextW, w, 64, std::u16string(63, u'x')},
      {GetWindowTextW, w, 71, longTitle},
      {GetWindowTextW, w, 1, u""},
      {GetWindowTextW, untitled, 64, u""},
      {GetClassNameW, w, 64, u"WmTest"},
      {GetClassNameW, w, 3, u"Wm"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.max);
    // Must be longer than the largest size in the table, 71, because the last check reads the
    // element at index max.
    WCHAR buffer[80];
    // A nonzero filler shows up both a missing terminator and a write beyond the given size.
    std::fill(std::begin(buffer), std::end(buffer), (WCHAR)0xBDBD);
    // The result counts characters without the terminator: 63 for the title read with size 64, 2
    // for "Wm" with size 3.
    EXPECT_EQ(c.read(c.hwnd, buffer, c.max), (int)c.expected.size());
    EXPECT_EQ(std::u16string((const char16_t*)buffer), c.expected);
    EXPECT_EQ(buffer[c.max], (WCHAR)0xBDBD) << "nothing written past the buffer";
  }
  DestroyWindow(w);
  WCHAR buffer[8] = TEXT("keep");
  EXPECT_EQ(GetClassNameW(w, buffer, 8), 0);
  KNOWN_DIFFERENCE("open: GetClassNameW of a destroyed window sets error 87 on Wine, 1400 on cesim") {
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  }
  // 0 is also what an empty title gives, as for the untitled window above, so the last error is
  // what tells failure apart.
  EXPECT_EQ(GetWindowTextW(w, buffer, 8), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowTest, ForegroundMovesToTheNextWindowInZOrder) {
  HWND a = world::Start(u"A", u"a");
  HWND b = world::Start(u"B", u"b");
  HWND c = world::Start(u"C", u"c");
  // The false makes this application ignore WM_CLOSE, which the later part of the test needs.
  HWND stubborn = world::Start(u"D", u"d", false);
  world::Bring(stubborn);
  world::Bring(a);
  world::Bring(c);
  world::Bring(b);  // front to back: b c a stubborn
  // Drops whatever the setup recorded, so the trace compared at the end starts with the first
  // ShowWindow below.
  world::ClearTrace();

  // ShowWindow returns whether the window was visible before, not whether it worked. The window
  // minimised here is not the foreground one, so b keeps the foreground.
  EXPECT_TRUE(ShowWindow(c, SW_MINIMIZE)) << "it was visible";
  EXPECT_EQ(GetForegroundWindow(), b);
  EXPECT_EQ(SendMessageW(b, WM_CLOSE, 0, 0), 0);
  EXPECT_FALSE(IsWindow(b));
  EXPECT_EQ(GetForegroundWindow(), a) << "the minimised window is passed over";
  // Now the foreground window itself is minimised. Of those left, c is minimised too, so the
  // foreground falls to stubborn.
  ShowWindow(a, SW_MINIMIZE);
  KNOWN_DIFFERENCE("open: on Wine a minimised foreground window stays the foreground window") {
    EXPECT_EQ(GetForegroundWindow(), stubborn);
  }
  EXPECT_TRUE(SetForegroundWindow(c));
  KNOWN_DIFFERENCE("open: Wine's SetForegroundWindow does not restore a minimised window, and takes effect when "
                   "the window's thread runs (GetForegroundWindow just after may be NULL)") {
    EXPECT_EQ(GetForegroundWindow(), c);
    EXPECT_EQ((DWORD)GetWindowLongW(c, GWL_STYLE) & 0x20000000u, 0u) << "brought back from minimised";
  }

  EXPECT_TRUE(SetForegroundWindow(stubborn));
  EXPECT_EQ(SendMessageW(stubborn, WM_CLOSE, 0, 0), 0);
  EXPECT_TRUE(IsWindow(stubborn)) << "it ignores WM_CLOSE";
  EXPECT_EQ(GetForegroundWindow(), stubborn);

  EXPECT_TRUE(SetForegroundWindow(GetDesktopWindow()));
  // Read before the failing call below, so the foreground can be compared on both sides of it.
  HWND justAfter = GetForegroundWindow();
  EXPECT_FALSE(SetForegroundWindow(b));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  KNOWN_DIFFERENCE("open: on Wine SetForegroundWindow(GetDesktopWindow()) leaves no foreground window at first") {
    EXPECT_EQ(justAfter, GetDesktopWindow());
    EXPECT_EQ(GetForegroundWindow(), GetDesktopWindow()) << "a window that is gone changes nothing";
  }

  // Being brought forward and given the foreground adds no entry; the one message is the WM_CLOSE
  // sent above.
  EXPECT_EQ(world::Received(stubborn).size(), 1u);
  CESIM_ONLY("its trace") {
    // The 6 is SW_MINIMIZE and the 16 is WM_CLOSE. A SetForegroundWindow that works has no result
    // in its line, while the failed one ends in "= 0" and still names the destroyed window by
    // class and title.
    EXPECT_EQ(world::Trace(), (Lines{
                                  "ShowWindow(<C \"c\">, 6)",
                                  "SendMessageW(<B \"b\">, 16, 0, 0) = 0",
                                  "ShowWindow(<A \"a\">, 6)",
                                  "SetForegroundWindow(<C \"c\">)",
                                  "SetForegroundWindow(<D \"d\">)",
                                  "SendMessageW(<D \"d\">, 16, 0, 0) = 0",
                                  "SetForegroundWindow(<#32769 \"\">)",
                                  "SetForegroundWindow(<B \"b\">) = 0",
                              }))
        << "the applications' own calls are not traced";
  }
}

TEST_F(WindowTest, TheShellDesktopTakesTheForegroundOnlyWhenNoneIs) {
  HWND desktop = world::ShellDesktop();
  EXPECT_EQ(GetForegroundWindow(), desktop);
  EXPECT_EQ(FindWindowW(TEXT("DesktopExplorerWindow"), nullptr), desktop);
  HWND app = world::Start(u"App", u"app");
  world::Bring(app);
  // The first call, made with no foreground window, gave the desktop the foreground. This one is
  // made while an application has it and must leave it there.
  ASSERT_NE(world::ShellDesktop(), nullptr);
  EXPECT_EQ(GetForegroundWindow(), app);
}

TEST_F(WindowTest, WindowsReportTheirThreadProcessAndStyles) {
  world::App app;
  app.cls = u"Explore";
  app.title = u"Files";
  app.style = WS_MAXIMIZEBOX;
  app.exStyle = WS_EX_CAPTIONOKBTN;
  HWND other = world::Start(app);
  DWORD pid = 0;
  DWORD tid = GetWindowThreadProcessId(other, &pid);
  EXPECT_NE(tid, 0u);
  EXPECT_NE(tid, GetCurrentThreadId());
  KNOWN_DIFFERENCE("harness: the application is a thread of the test's own process") {
    EXPECT_NE(pid, GetCurrentProcessId());
  }
  KNOWN_DIFFERENCE("open: Windows adds WS_CAPTION and WS_EX_WINDOWEDGE to overlapped windows, WS_CLIPSIBLINGS to "
                   "top-level ones") {
    EXPECT_EQ((DWORD)GetWindowLongW(other, GWL_EXSTYLE), (DWORD)WS_EX_CAPTIONOKBTN);
    // WS_VISIBLE was not among the styles asked for: an application's window is shown when it
    // starts, unlike one from Make.
    EXPECT_EQ((DWORD)GetWindowLongW(other, GWL_STYLE), (DWORD)(WS_MAXIMIZEBOX | WS_VISIBLE));
  }

  HWND own = Make(TEXT("own"));
  EXPECT_EQ(GetWindowThreadProcessId(own, &pid), GetCurrentThreadId());
  EXPECT_EQ(pid, GetCurrentProcessId());
  EXPECT_EQ((DWORD)GetWindowLongW(own, GWL_STYLE) & WS_VISIBLE, 0u) << "never shown";
  KNOWN_DIFFERENCE("open: Windows adds WS_CLIPSIBLINGS to top-level windows") {
    EXPECT_EQ((DWORD)GetWindowLongW(own, GWL_STYLE), (DWORD)WS_POPUP);
  }

  HWND desktop = GetDesktopWindow();
  WCHAR cls[16];
  EXPECT_EQ(GetClassNameW(desktop, cls, 16), 6);
  EXPECT_EQ(std::u16string((const char16_t*)cls), u"#32769");
  GetWindowThreadProcessId(desktop, &pid);
  KNOWN_DIFFERENCE("open: the desktop window belongs to another process on Wine (explorer.exe)") {
    EXPECT_EQ(pid, GetCurrentProcessId());
  }
}

TEST_F(WindowTest, AThreadThatEndsTakesItsWindowsWithoutTheirProcedures) {
  HWND w = nullptr;
  Join(RunThread([&] {
    // The body returns without destroying the window, so the thread ends while owning a visible
    // foreground window with a timer set. Join makes w safe to read afterwards.
    w = Make(TEXT("ends"), WS_POPUP | WS_VISIBLE);
    SetForegroundWindow(w);
    SetTimer(w, 1, 10, nullptr);
  }));
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(GetForegroundWindow(), nullptr) << "no other window to take over";
  EXPECT_EQ(FindWindowW(nullptr, TEXT("ends")), nullptr);
  EXPECT_EQ(SeenOf(w, {WM_CREATE, WM_DESTROY}), std::vector<UINT>{WM_CREATE}) << "no procedure at the end";
  KNOWN_DIFFERENCE("open: on Windows the procedure also sees creation's, showing's and activation's messages") {
    EXPECT_EQ(SeenBy(w), std::vector<UINT>{WM_CREATE});
  }
  // The old handle must be refused like that of any destroyed window, rather than queue a message
  // no thread will fetch.
  EXPECT_FALSE(PostMessageW(w, WM_USER, 0, 0));
}

TEST_F(WindowTest, InjectedFailuresGiveThePlatformsFailureOnce) {
  CESIM_ONLY_TEST("failure injection");
  HWND w = Make(TEXT("target"));
  // A distinct nonzero answer lets the SendMessageW case tell a delivered message from the 0 of a
  // failed send.
  On(WM_USER, [](HWND, WPARAM, LPARAM) -> LRESULT { return 5; });
  WCHAR buffer[16];
  WNDCLASSW other{};
  other.lpfnWndProc = TestProc;
  int n = 0;
  // Each entry makes one call and returns true only for the full expected result; the two 6s are
  // the lengths of "WmTest" and "target".
  struct Case {
    const char* function;
    std::function<bool()> succeeds;
  } cases[] = {
      {"CreateWindowExW", [] { return Make(TEXT("made")) != nullptr; }},
      {"RegisterClassW",
       [&] {
         // The entry runs twice and takes a new name each time, Other0 and then Other1, so the
         // second attempt cannot fail because the class already exists.
         std::u16string name = u"Other" + std::u16string(1, (char16_t)(u'0' + n++));
         other.lpszClassName = (const WCHAR*)name.c_str();
         return RegisterClassW(&other) != 0;
       }},
      {"RegisterWindowMessageW", [] { return RegisterWindowMessageW(TEXT("Name")) != 0; }},
      {"PostMessageW", [&] { return PostMessageW(w, WM_USER, 0, 0) != FALSE; }},
      {"SendMessageW", [&] { return SendMessageW(w, WM_USER, 0, 0) == 5; }},
      {"SetTimer", [&] { return SetTimer(w, 1, 100, nullptr) != 0; }},
      {"FindWindowW", [&] { return FindWindowW(nullptr, TEXT("target")) == w; }},
      {"GetClassNameW", [&] { return GetClassNameW(w, buffer, 16) == 6; }},
      {"GetWindowTextW", [&] { return GetWindowTextW(w, buffer, 16) == 6; }},
      {"SetForegroundWindow", [&] { return SetForegroundWindow(w) != FALSE; }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.function);
    // Armed just before the call, so only this entry's function is affected. The first attempt
    // uses up the failure, and the second shows that nothing of it remains.
    world::FailOnce(c.function);
    EXPECT_FALSE(c.succeeds());
    EXPECT_TRUE(c.succeeds());
  }
}

}  // namespace
