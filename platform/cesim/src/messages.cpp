// Message queues: posting, sending across threads, the message loop calls,
// timers and registered messages. The trace lines are listed in windows.cpp.
//
// Behaviour worth knowing:
// - Each thread has one queue, made on demand. GetMessageW and PeekMessageW
//   first handle the messages other threads sent, then give posted messages
//   in order, then WM_QUIT, then WM_TIMER of a timer that is due.
// - SendMessageW to a window of another thread queues the message there and
//   waits; while it waits it handles the messages sent to its own thread.
//   A window that is destroyed, or whose thread ends, before handling the
//   message makes the sender's call return 0. WM_COPYDATA crossing threads
//   hands the receiver a copy of the record and its bytes, freed as soon as
//   the window procedure returns.
// - A timer is due `period` ms after it was set and then every `period` ms;
//   expirations a busy thread missed fold into one WM_TIMER (lParam 0).
//   Periods below 10 ms count as 10. Timer procedures are not offered.
// - PeekMessageW finding nothing lets the other threads run (a poll).
#include "platform/cesim/src/wm_state.h"

#include <algorithm>

using namespace cesim;
using namespace cesim::core;
using namespace cesim::wmstate;

namespace {

constexpr DWORD kTimerMinimum = 10;
constexpr UINT kFirstRegistered = 0xC000;
constexpr UINT kSysKeyDown = 0x104, kSysKeyUp = 0x105;

bool InRange(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

bool Matches(const MSG& m, HWND filter, UINT lo, UINT hi) {
  if (m.message == WM_QUIT) return true;
  return (!filter || m.hwnd == filter) && InRange(m.message, lo, hi);
}

MSG Message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = TickCount();
  return m;
}

Timer* DueTimer(Queue& q, HWND filter, UINT lo, UINT hi, uint64_t now) {
  if (!InRange(WM_TIMER, lo, hi)) return nullptr;
  Timer* best = nullptr;
  for (auto& t : q.timers) {
    if ((filter && t.hwnd != filter) || t.due > now) continue;
    if (!best || t.due < best->due || (t.due == best->due && t.seq < best->seq)) best = &t;
  }
  return best;
}

uint64_t NextDue(const Queue& q, HWND filter, UINT lo, UINT hi) {
  uint64_t due = kForever;
  if (!InRange(WM_TIMER, lo, hi)) return due;
  for (auto& t : q.timers)
    if (!filter || t.hwnd == filter) due = std::min(due, t.due);
  return due;
}

// The next message for the caller's filter, in the platform's order.
bool Take(Queue& q, MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it)
    if (Matches(*it, filter, lo, hi)) {
      *out = *it;
      if (remove) q.posted.erase(it);
      return true;
    }
  if (q.quit) {
    *out = Message(nullptr, WM_QUIT, (WPARAM)q.quitCode, 0);
    if (remove) q.quit = false;
    return true;
  }
  uint64_t now = Now();
  if (Timer* t = DueTimer(q, filter, lo, hi, now)) {
    *out = Message(t->hwnd, WM_TIMER, t->id, 0);
    if (remove) t->due += ((now - t->due) / t->period + 1) * t->period;
    return true;
  }
  return false;
}

void Complete(Sent& sent, LRESULT result) {
  sent.bytes.reset();
  sent.copy = COPYDATASTRUCT{};
  sent.result = result;
  sent.done = true;
}

// Handles the messages other threads sent to the caller; whether there were any.
bool HandleSent(Guard& g) {
  DWORD self = SelfId();
  bool any = false;
  for (Queue* q; (q = FindQueue(self)) && !q->sent.empty();) {
    std::shared_ptr<Sent> sent = q->sent.front();
    q->sent.pop_front();
    q->handling.push_back(sent);
    LPARAM lParam = sent->copied ? (LPARAM)&sent->copy : sent->lParam;
    LRESULT result = Call(g, sent->hwnd, sent->msg, sent->wParam, lParam);
    Complete(*sent, result);
    if ((q = FindQueue(self))) q->handling.erase(std::find(q->handling.begin(), q->handling.end(), sent));
    Changed();
    any = true;
  }
  return any;
}

void CopyData(Sent& sent, const COPYDATASTRUCT* data) {
  sent.copied = true;
  sent.copy = *data;
  sent.copy.lpData = nullptr;
  if (data->lpData && data->cbData) {
    sent.bytes.reset(new uint8_t[data->cbData]);
    std::copy_n((const uint8_t*)data->lpData, data->cbData, sent.bytes.get());
    sent.copy.lpData = sent.bytes.get();
  }
}

// Waits for another thread's window procedure to answer.
LRESULT SendAcross(Guard& g, Window& w, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto sent = std::make_shared<Sent>();
  sent->hwnd = w.hwnd;
  sent->msg = msg;
  sent->wParam = wParam;
  sent->lParam = lParam;
  if (msg == WM_COPYDATA && lParam) CopyData(*sent, (const COPYDATASTRUCT*)lParam);
  Queue& target = QueueOf(w.tid);
  target.sent.push_back(sent);
  target.epoch++;
  Changed();
  DWORD self = SelfId();
  std::string what = "SendMessageW to " + WindowName(w.hwnd);
  while (!sent->done) {
    if (HandleSent(g)) continue;
    uint64_t seen = QueueOf(self).epoch;
    WaitUntil(g, [&] { return sent->done || QueueOf(self).epoch != seen; }, kForever, what);
  }
  return sent->result;
}

LRESULT Send(Entry& g, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (g.Fails()) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  Window* w = Live(hwnd);
  if (!w) {
    SetError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (!w->proc) return 0;
  if (w->tid == SelfId()) return Call(g, hwnd, msg, wParam, lParam);
  return SendAcross(g, *w, msg, wParam, lParam);
}

bool Post(const Entry& call, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (call.Fails()) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  DWORD tid = SelfId();
  if (hwnd) {
    Window* w = Live(hwnd);
    if (!w) {
      SetError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
    if (!w->proc) return true;  // the desktop window reads no queue
    tid = w->tid;
  }
  Queue& q = QueueOf(tid);
  q.posted.push_back(Message(hwnd, msg, wParam, lParam));
  q.epoch++;
  Changed();
  return true;
}

std::string Arguments(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::string l = std::to_string(lParam);
  if (msg == WM_COPYDATA) {
    auto* data = (const COPYDATASTRUCT*)lParam;
    l = !data ? "NULL"
              : "{dwData=" + std::to_string(data->dwData) + ", cbData=" + std::to_string(data->cbData) +
                    ", lpData=" + (data->lpData ? Bytes(data->lpData, data->cbData) : "NULL") + "}";
  }
  return WindowName(hwnd) + ", " + MessageName(msg) + ", " + std::to_string(wParam) + ", " + l;
}

// The queue a timer call on `hwnd` is about: the window's thread, or the caller's.
Queue* TimerQueue(HWND hwnd) {
  if (!hwnd) return &QueueOf(SelfId());
  Window* w = Live(hwnd);
  if (!w || !w->proc) {
    SetError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return &QueueOf(w->tid);
}

Timer* FindTimer(Queue& q, HWND hwnd, UINT_PTR id) {
  for (auto& t : q.timers)
    if (t.hwnd == hwnd && t.id == id) return &t;
  return nullptr;
}

}  // namespace

// ======================================================== shared state
namespace cesim::wmstate {

Queue& QueueOf(DWORD tid) { return S().queues[tid]; }

Queue* FindQueue(DWORD tid) {
  auto it = S().queues.find(tid);
  return it == S().queues.end() ? nullptr : &it->second;
}

void DropMessagesOf(HWND hwnd, DWORD tid) {
  Queue* q = FindQueue(tid);
  if (!q) return;
  auto& posted = q->posted;
  posted.erase(std::remove_if(posted.begin(), posted.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
               posted.end());
  auto& sent = q->sent;
  for (auto& s : sent)
    if (s->hwnd == hwnd) Complete(*s, 0);
  sent.erase(std::remove_if(sent.begin(), sent.end(), [](auto& s) { return s->done; }), sent.end());
  auto& timers = q->timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
               timers.end());
  q->epoch++;
  Changed();
}

void DropQueue(DWORD tid) {
  Queue* q = FindQueue(tid);
  if (!q) return;
  for (auto& s : q->sent) Complete(*s, 0);
  for (auto& s : q->handling) Complete(*s, 0);
  S().queues.erase(tid);
  Changed();
}

}  // namespace cesim::wmstate

std::string cesim::core::MessageName(UINT msg) {
  auto& names = S().messages;
  if (msg >= kFirstRegistered && msg - kFirstRegistered < names.size())
    return Quote(names[msg - kFirstRegistered]);
  return std::to_string(msg);
}

// ======================================================= message loop
BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  CESIM_ENTRY(call);
  DWORD self = SelfId();
  for (;;) {
    if (hWnd && !Live(hWnd)) {
      SetError(ERROR_INVALID_WINDOW_HANDLE);
      return -1;
    }
    if (HandleSent(call)) continue;
    Queue& q = QueueOf(self);
    if (Take(q, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) return lpMsg->message != WM_QUIT;
    uint64_t seen = q.epoch;
    WaitUntil(call, [&] { return QueueOf(self).epoch != seen; },
              NextDue(q, hWnd, wMsgFilterMin, wMsgFilterMax), "GetMessageW");
  }
}

BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  CESIM_ENTRY(call);
  if (hWnd && !Live(hWnd)) {
    SetError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  HandleSent(call);
  if (Take(QueueOf(SelfId()), lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg & PM_REMOVE))
    return TRUE;
  WaitUntil(call, [] { return false; }, Now(), "PeekMessageW");
  return FALSE;
}

BOOL TranslateMessage(const MSG* lpMsg) {
  CESIM_COUNTED();
  if (!lpMsg) return FALSE;
  UINT m = lpMsg->message;
  return m == WM_KEYDOWN || m == WM_KEYUP || m == kSysKeyDown || m == kSysKeyUp;
}

LRESULT DispatchMessageW(const MSG* lpMsg) {
  CESIM_ENTRY(call);
  if (!lpMsg) return 0;
  Window* w = Live(lpMsg->hwnd);
  if (!w || w->tid != SelfId()) return 0;
  return Call(call, lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

void PostQuitMessage(int nExitCode) {
  CESIM_ENTRY(call);
  Queue& q = QueueOf(SelfId());
  q.quit = true;
  q.quitCode = nExitCode;
  q.epoch++;
}

// ================================================== posting and sending
BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  CESIM_ENTRY(call);
  bool ok = Post(call, hWnd, Msg, wParam, lParam);
  if (Traced()) Trace("PostMessageW(" + Arguments(hWnd, Msg, wParam, lParam) + ")" + (ok ? "" : " = 0"));
  return ok;
}

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  CESIM_ENTRY(call);
  uint64_t start = Now();
  bool traced = Traced();
  std::string line = traced ? "SendMessageW(" + Arguments(hWnd, Msg, wParam, lParam) + ") = " : "";
  LRESULT result = Send(call, hWnd, Msg, wParam, lParam);
  if (traced) TraceAt(start, line + std::to_string(result));
  return result;
}

UINT RegisterWindowMessageW(LPCWSTR lpString) {
  CESIM_ENTRY(call);
  if (call.Fails()) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  if (!lpString || !*lpString) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& names = S().messages;
  for (size_t i = 0; i < names.size(); i++)
    if (SameName(names[i], lpString)) return kFirstRegistered + (UINT)i;
  if (names.size() > 0xFFFF - kFirstRegistered) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  names.push_back(lpString);
  return kFirstRegistered + (UINT)(names.size() - 1);
}

// ============================================================== timers
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  CESIM_ENTRY(call);
  if (call.Fails()) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  if (lpTimerFunc) {
    SetError(ERROR_INVALID_PARAMETER);  // timer procedures are not simulated
    return 0;
  }
  Queue* q = TimerQueue(hWnd);
  if (!q) return 0;
  Timer* t = FindTimer(*q, hWnd, nIDEvent);
  if (!t) {
    Timer fresh;
    fresh.hwnd = hWnd;
    fresh.id = hWnd ? nIDEvent : S().nextThreadTimer++;
    q->timers.push_back(fresh);
    t = &q->timers.back();
  }
  t->period = std::max((DWORD)uElapse, kTimerMinimum);
  t->due = Now() + t->period;
  t->seq = ++S().timerSeq;
  q->epoch++;
  Changed();
  return hWnd && t->id == 0 ? 1 : t->id;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  CESIM_ENTRY(call);
  Queue* q = TimerQueue(hWnd);
  if (!q) return FALSE;
  Timer* t = FindTimer(*q, hWnd, uIDEvent);
  if (!t) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  q->timers.erase(q->timers.begin() + (t - q->timers.data()));
  q->epoch++;
  Changed();
  return TRUE;
}
