// The window manager's state, shared by its parts: classes and windows
// (windows.cpp), message queues, timers and registered messages
// (messages.cpp) and the application windows of the simulated world
// (wm_apps.cpp). Everything here is used with the state lock held.
#pragma once

#include "platform/cesim/src/core.h"

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace cesim::wmstate {

using Procedure = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

struct Window {
  HWND hwnd = nullptr;
  std::u16string cls, title;
  DWORD style = 0, exStyle = 0;
  DWORD tid = 0, pid = 0;
  Procedure proc;         // none for the desktop window
  bool fromClass = false;  // made from a registered class of its process
  bool alive = true, visible = false, minimized = false, destroying = false;
};

struct Class {
  DWORD pid = 0, tid = 0;  // the registering process and thread
  std::u16string name;
  WNDPROC proc = nullptr;
  ATOM atom = 0;
};

// A message sent from another thread, waiting for (or in) its handling.
struct Sent {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  bool done = false;
  LRESULT result = 0;
  bool copied = false;  // WM_COPYDATA: the receiver gets `copy` and `bytes`
  COPYDATASTRUCT copy{};
  std::unique_ptr<uint8_t[]> bytes;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  DWORD period = 0;
  uint64_t due = 0;
  uint64_t seq = 0;  // orders timers due at the same time
};

struct Queue {
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<Sent>> sent;
  std::vector<std::shared_ptr<Sent>> handling;  // innermost last
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  uint64_t epoch = 0;  // grows with every change a waiting GetMessageW must see
};

struct State {
  std::map<uintptr_t, Window> windows;  // every window of this boot; the dead keep their names
  std::vector<HWND> zorder;             // live top-level windows, front first
  HWND foreground = nullptr;
  HWND desktop = nullptr;
  uintptr_t nextHandle = 0;
  std::vector<Class> classes;
  ATOM nextAtom = 0;
  std::map<DWORD, Queue> queues;        // by thread id, made on demand
  std::vector<std::u16string> messages;  // registered message names, from 0xC000
  uint64_t timerSeq = 0;
  UINT_PTR nextThreadTimer = 0;
  std::set<DWORD> world;                 // threads of the world's application windows
};

State& S();
Window* Live(HWND hwnd);   // a window that exists, or null
Window* Known(HWND hwnd);  // any window made since boot, or null
Queue& QueueOf(DWORD tid);
Queue* FindQueue(DWORD tid);
bool SameName(const std::u16string& a, const std::u16string& b);  // ignoring case
// Whether the calling thread's calls go into the trace: the world's
// application threads stay out of it.
bool Traced();

// Calls the window's procedure with the lock released; 0 when it has none.
LRESULT Call(core::Guard& g, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

struct NewWindow {
  std::u16string cls, title;
  DWORD style = 0, exStyle = 0;
  Procedure proc;
  bool fromClass = false;
  bool visible = false;
};
// Makes a top-level window of the calling thread and sends it WM_CREATE;
// null when WM_CREATE answered -1 (the window is destroyed again).
HWND Create(core::Guard& g, const NewWindow& desc);
// DestroyWindow's work, on the owning thread: WM_DESTROY, then the window is gone.
bool Destroy(core::Guard& g, HWND hwnd);
void MakeForeground(HWND hwnd);

// Message state of a window that is gone: its posted messages and timers are
// dropped, its senders get 0.
void DropMessagesOf(HWND hwnd, DWORD tid);
// A thread's queue when the thread ends: its senders get 0.
void DropQueue(DWORD tid);

}  // namespace cesim::wmstate
