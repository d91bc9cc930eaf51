// Message queues as the module relies on them: sending across threads and
// its ordering, WM_COPYDATA, the queue reads, timers in virtual time and
// registered messages.
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/cesim/wm_world.h"

namespace {

using Lines = std::vector<std::string>;

// Owner threads in these tests create a window and then call Loop, as messages to a window are
// handled on the thread that made it. Posting WM_QUIT to that window ends the loop, after which
// the thread can be joined. Handlers set with On report back through captured locals.
class MessageTest : public WindowTest {
 protected:
  // Dispatches every message of the calling thread until WM_QUIT.
  static void Loop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  }
};

TEST_F(MessageTest, SenderWaitsForTheOwnerAndSentMessagesGoBeforePosted) {
  // Keeps the owner away from its queue, so that a posted and a sent message are both pending
  // before it reads either.
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HWND w = nullptr;
  HANDLE owner = RunThread([&] {
    w = Make(TEXT("owner"));
    WaitForSingleObject(go, INFINITE);
    Loop();
  });
  On(WM_USER + 2, [](HWND, WPARAM wParam, LPARAM) -> LRESULT { return (LRESULT)wParam * 2; });
  // Gives the owner its turn to create the window; until then w is null.
  Sleep(10);
  ASSERT_TRUE(PostMessageW(w, WM_USER + 1, 0, 0));
  // A value the handler does not return, so an answer that came too early would be noticed. The
  // real one is 21 * 2 = 42.
  LRESULT answer = -5;
  HANDLE sender = RunThread([&] { answer = SendMessageW(w, WM_USER + 2, 21, 0); });
  Sleep(50);
  EXPECT_EQ(answer, -5) << "no answer while the owner does not read its queue";
  SetEvent(go);
  Join(sender);
  EXPECT_EQ(answer, 42);
  // Posted to the window so that it reaches the owner's queue; PostQuitMessage would act on the
  // calling thread.
  PostMessageW(w, WM_QUIT, 0, 0);
  Join(owner);
  // WM_USER + 1 was posted before the other message was sent, yet it is handled after it.
  EXPECT_EQ(SeenOf(w, {WM_CREATE, WM_USER + 1, WM_USER + 2}),
            (std::vector<UINT>{WM_CREATE, WM_USER + 2, WM_USER + 1}));
  KNOWN_DIFFERENCE(kAroundCreate) {
    EXPECT_EQ(SeenBy(w), (std::vector<UINT>{WM_CREATE, WM_USER + 2, WM_USER + 1}));
  }
  CloseHandle(go);
}

TEST_F(MessageTest, AThreadWaitingInItsOwnSendHandlesMessagesSentToIt) {
  HWND mine = Make(TEXT("mine"));
  HWND theirs = nullptr;
  On(WM_USER + 5, [](HWND, WPARAM, LPARAM) -> LRESULT { return 55; });
  // Runs on the owner's thread while the driver is still inside its own SendMessageW. The driver
  // has to handle WM_USER + 5 there and return 55, which makes 56; otherwise the two threads would
  // wait for each other.
  On(WM_USER + 1, [&](HWND, WPARAM, LPARAM) -> LRESULT { return SendMessageW(mine, WM_USER + 5, 0, 0) + 1; });
  HANDLE owner = RunThread([&] {
    theirs = Make(TEXT("theirs"));
    Loop();
  });
  Sleep(10);
  EXPECT_EQ(SendMessageW(theirs, WM_USER + 1, 0, 0), 56);
  PostMessageW(theirs, WM_QUIT, 0, 0);
  Join(owner);
}

TEST_F(MessageTest, SenderGetsZeroWhenTheWindowGoesBeforeHandlingIt) {
  for (bool threadEnds : {false, true}) {
    SCOPED_TRACE(threadEnds ? "the owner's thread ends" : "the owner destroys the window");
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND w = nullptr;
    HANDLE owner = RunThread([&] {
      w = Make(TEXT("going"));
      WaitForSingleObject(go, INFINITE);
      // Ending the thread takes its window along, which is the second way for the window to go.
      if (threadEnds) return;
      DestroyWindow(w);
      WaitForSingleObject(release, INFINITE);  // the thread outlives the sender's wait
    });
    // Would answer 7 if the message were handled after all, so the expected 0 can be told from it.
    On(WM_USER, [](HWND, WPARAM, LPARAM) -> LRESULT { return 7; });
    Sleep(10);
    LRESULT answer = -5;
    HANDLE sender = RunThread([&] { answer = SendMessageW(w, WM_USER, 0, 0); });
    // Lets the sender get into its SendMessageW before the owner is allowed to go on.
    Sleep(10);
    SetEvent(go);
    Join(sender);
    // Needed only when the owner destroyed the window itself; in the other round nobody waits on
    // this event.
    SetEvent(release);
    Join(owner);
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(IsWindow(w));
    for (UINT msg : SeenBy(w)) EXPECT_NE(msg, (UINT)WM_USER) << "never handled";
    CloseHandle(go);
    CloseHandle(release);
  }
}

TEST_F(MessageTest, CopyDataCrossesAsACopyValidDuringTheCall) {
  const std::vector<BYTE> original = {0x55, 0x70, 0x01};
  BYTE bytes[3] = {0x55, 0x70, 0x01};
  COPYDATASTRUCT data{7, 3, bytes};
  const void* seenRecord = nullptr;
  const void* seenBytes = nullptr;
  std::vector<BYTE> during;
  world::App app;
  app.cls = u"Receiver";
  app.title = u"R";
  app.handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, bool* handled) -> LRESULT {
    if (msg != WM_COPYDATA) return 0;
    auto* record = (const COPYDATASTRUCT*)lParam;
    seenRecord = record;
    seenBytes = record->lpData;
    // The bytes are copied out here because the pointer is good only until the handler returns.
    // The two saved addresses are merely compared later.
    during.assign((const BYTE*)record->lpData, (const BYTE*)record->lpData + record->cbData);
    *handled = true;
    return 1;
  };
  HWND receiver = world::Start(app);
  // Removes what starting the app recorded, so the trace check sees the send alone.
  world::ClearTrace();
  EXPECT_EQ(SendMessageW(receiver, WM_COPYDATA, 0, (LPARAM)&data), 1);
  KNOWN_DIFFERENCE("harness: within one process WM_COPYDATA is not copied") {
    EXPECT_NE(seenRecord, (const void*)&data);
    EXPECT_NE(seenBytes, (const void*)bytes);
  }
  EXPECT_EQ(during, original);
  // Changes the sender's buffer after the call; what the receiver got must still be the original
  // bytes.
  bytes[0] = 0;
  auto received = world::Received(receiver);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].dwData, 7u);
  EXPECT_EQ(received[0].data, original);
  CESIM_ONLY("its trace") {
    // 74 is WM_COPYDATA, 0x004A. The trace shows the record's contents and not its address.
    EXPECT_EQ(world::Trace(),
              Lines{"SendMessageW(<Receiver \"R\">, 74, 0, {dwData=7, cbData=3, lpData=55 70 01}) = 1"});
  }
}

TEST_F(MessageTest, QueueGivesPostedMessagesInOrderThenQuit) {
  HWND w = Make(TEXT("queue"));
  PostMessageW(w, WM_USER + 1, 1, 10);
  PostMessageW(w, WM_USER + 2, 2, 20);
  PostQuitMessage(3);
  MSG msg;
  // An unknown window gives -1 and neither a message nor the end of the queue, which is why Loop
  // tests for > 0.
  EXPECT_EQ(GetMessageW(&msg, (HWND)(UINT_PTR)0x4321, 0, 0), -1);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  // The range filter reaches past WM_USER + 1, which is first in the queue, and PM_NOREMOVE leaves
  // the found message where it is.
  ASSERT_TRUE(PeekMessageW(&msg, w, WM_USER + 2, WM_USER + 2, PM_NOREMOVE));
  EXPECT_EQ(msg.message, (UINT)WM_USER + 2);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(std::make_tuple(msg.hwnd, msg.message, msg.wParam, msg.lParam),
            std::make_tuple(w, (UINT)WM_USER + 1, (WPARAM)1, (LPARAM)10));
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, (UINT)WM_USER + 2) << "left in place by PM_NOREMOVE";
  // The quit comes only after the posted messages are used up. GetMessageW then returns FALSE,
  // with the exit code 3 in wParam.
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(std::make_pair(msg.message, msg.wParam), std::make_pair((UINT)WM_QUIT, (WPARAM)3));
  // The quit is delivered once; after it the queue is empty.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageTest, PostingToAWindowThatIsGoneFails) {
  HWND w = Make(TEXT("gone"));
  DestroyWindow(w);
  world::ClearTrace();
  EXPECT_FALSE(PostMessageW(w, WM_USER, 1, 2));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(SendMessageW(w, WM_USER, 1, 2), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  CESIM_ONLY("its trace") {
    // 1024 is WM_USER. The trace still names the window by class and title although it is
    // destroyed.
    EXPECT_EQ(world::Trace(), (Lines{"PostMessageW(<WmTest \"gone\">, 1024, 1, 2) = 0",
                                     "SendMessageW(<WmTest \"gone\">, 1024, 1, 2) = 0"}));
  }
}

// Timer messages with the milliseconds since the start at which they arrived.
using Ticks = std::vector<std::pair<DWORD, WPARAM>>;
// What arrived, in order, without the times.
std::vector<WPARAM> Arrived(const Ticks& ticks) {
  // Allows the order to be checked by itself where exact times are not promised.
  std::vector<WPARAM> what;
  for (auto& tick : ticks) what.push_back(tick.second);
  return what;
}

TEST_F(MessageTest, TimersRepeatOnTheirPeriodUntilKilled) {
  HWND w = Make(TEXT("timers"));
  DWORD start = GetTickCount();
  ASSERT_EQ(SetTimer(w, 7, 100, nullptr), 7u);
  ASSERT_EQ(SetTimer(w, 8, 250, nullptr), 8u);
  Ticks fired;
  MSG msg;
  while (fired.size() < 6 && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message != WM_TIMER || msg.hwnd != w) continue;
    fired.push_back({GetTickCount() - start, msg.wParam});
    // The third message is timer 8 at 250, after timer 7 at 100 and 200. Killing timer 7 now
    // removes its tick at 300, so the rest come from timer 8, at 500, 750 and 1000.
    if (fired.size() == 3) {
      EXPECT_TRUE(KillTimer(w, 7));
    }
  }
  EXPECT_EQ(Arrived(fired), (std::vector<WPARAM>{7, 7, 8, 8, 8, 8}));
  CESIM_ONLY("exact times in virtual time") {
    EXPECT_EQ(fired, (Ticks{{100, 7}, {200, 7}, {250, 8}, {500, 8}, {750, 8}, {1000, 8}}));
  }
  EXPECT_FALSE(KillTimer(w, 7));
}

TEST_F(MessageTest, ATimerWaitsBehindPostedMessagesAndFoldsMissedTicks) {
  HWND w = Make(TEXT("late"));
  DWORD start = GetTickCount();
  SetTimer(w, 1, 100, nullptr);
  // Lets the ticks at 100, 200 and 300 fall due unread. They arrive as a single WM_TIMER at 350,
  // and the next one keeps to the old period at 400.
  Sleep(350);
  // Posted after the timer fell due, and still read before it.
  PostMessageW(w, WM_USER, 0, 0);
  Ticks seen;
  MSG msg;
  auto next = [&] {
    GetMessageW(&msg, nullptr, 0, 0);
    // Here the second value is the message number, not a timer id as in the test above.
    seen.push_back({GetTickCount() - start, msg.message});
  };
  next();
  next();
  next();
  Sleep(30);
  // The clock is at 430, so the same id set again fires at 530 and no longer at 500.
  SetTimer(w, 1, 100, nullptr);  // starts the period again
  next();
  EXPECT_EQ(Arrived(seen), (std::vector<WPARAM>{WM_USER, WM_TIMER, WM_TIMER, WM_TIMER}));
  CESIM_ONLY("exact times in virtual time") {
    EXPECT_EQ(seen, (Ticks{{350, WM_USER}, {350, WM_TIMER}, {400, WM_TIMER}, {530, WM_TIMER}}));
  }
}

TEST_F(MessageTest, RegisteredMessagesShareOneIdPerNameAcrossTheDevice) {
  UINT key = RegisterWindowMessageW(TEXT("_KEY_EVENT_MESSAGE_"));
  UINT other = RegisterWindowMessageW(TEXT("_OTHER_"));
  // Windows keeps 0xC000 to 0xFFFF for registered messages, so they cannot clash with WM_USER
  // numbers.
  EXPECT_GE(key, 0xC000u);
  EXPECT_LE(key, 0xFFFFu);
  EXPECT_NE(other, key);
  EXPECT_EQ(RegisterWindowMessageW(TEXT("_key_event_message_")), key);

  UINT fromApp = 0;
  world::App app;
  app.cls = u"Learner";
  app.title = u"Learn";
  app.handler = [&](HWND, UINT msg, WPARAM, LPARAM, bool*) -> LRESULT {
    // Runs in the app's process, and with yet another spelling of the name, as case does not
    // matter.
    if (msg == WM_USER) fromApp = RegisterWindowMessageW(TEXT("_Key_Event_Message_"));
    return 0;
  };
  HWND learner = world::Start(app);
  // The send returns only after the handler has run, so fromApp is set when it is compared.
  SendMessageW(learner, WM_USER, 0, 0);
  EXPECT_EQ(fromApp, key) << "another process gets the same id";
  world::ClearTrace();
  PostMessageW(learner, key, 1, 3);
  CESIM_ONLY("its trace") {
    // The trace writes a registered message by its name, in the spelling it was first registered
    // with.
    EXPECT_EQ(world::Trace(), Lines{"PostMessageW(<Learner \"Learn\">, \"_KEY_EVENT_MESSAGE_\", 1, 3)"});
  }
}

}  // namespace
