// Kernel calls: events, threads, waits, sleeps, the clock, critical sections,
// thread and process ids, interlocked operations and the last-error word.
#include "platform/cesim/src/core.h"

#include "platform/text/ascii_case.h"

#include <dlfcn.h>

#include <map>
#include <set>

using namespace cesim::core;

namespace {

struct EventObject : Object {
  bool manual = false;
  bool signalled = false;
  std::u16string name;
  uint64_t pulses = 0;   // PulseEvent count, so waiters present at a pulse see it
  uint32_t pulseTokens = 0;  // waiters an auto-reset pulse may still release
  // Raised once for each place the event takes in a wait's handle list, so an event listed twice
  // in one wait counts as two.
  uint32_t waiters = 0;
  const char* Kind() const override { return "event"; }
  bool Waitable() const override { return true; }
  bool Signalled() const override { return signalled; }
  // Run by the wait that was released: an auto-reset event loses its signal to that one waiter, a
  // manual-reset event keeps it until it is reset or pulsed.
  void Consume() override {
    if (!manual) signalled = false;
  }
};

// Keyed by upper-case name. The pointers are weak so that a name does not keep its event alive; an
// expired entry stays until CreateEventW reuses the name or the device resets.
std::map<std::u16string, std::weak_ptr<EventObject>> g_namedEvents;

// An owner of 0 means free. The count is the owner's nesting depth, and the owner goes back to 0
// only when the count does.
struct CsState {
  DWORD owner = 0;
  DWORD count = 0;
};

// Critical sections still initialised when the device shuts down are freed
// with it, as a process's memory goes with the process.
std::set<CsState*> g_criticalSections;

const bool g_registered = [] {
  OnReset([] {
    g_namedEvents.clear();
    for (CsState* state : g_criticalSections) delete state;
    g_criticalSections.clear();
  });
  return true;
}();

BOOL Fail(DWORD error) {
  LastErrorSlot() = error;
  return FALSE;
}

// Joins the kind and handle of each object for the wait's description; handles must have at least
// as many entries as objects.
std::string WaitDescription(const std::vector<std::shared_ptr<Object>>& objects,
                            const HANDLE* handles) {
  std::string what;
  for (size_t i = 0; i < objects.size(); i++) {
    if (i) what += ", ";
    what += std::string(objects[i]->Kind()) + " " + Hex((uintptr_t)handles[i]);
  }
  return what;
}

// dladdr sees only symbols the dynamic linker knows, so a start routine without one gets an empty
// name.
std::string StartRoutineName(LPTHREAD_START_ROUTINE start) {
  Dl_info info;
  if (dladdr((void*)start, &info) && info.dli_sname) return info.dli_sname;
  return "";
}

}  // namespace

DWORD GetLastError() {
  CESIM_COUNTED();
  return LastErrorSlot();
}

void SetLastError(DWORD error) {
  CESIM_COUNTED();
  LastErrorSlot() = error;
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCWSTR lpName) {
  CESIM_ENTRY(call);
  if (call.Fails()) {
    LastErrorSlot() = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  // Names differ only by more than ASCII case: "Ready" and "READY" open the same event. A null
  // name and an empty one both make an unnamed event, which is never entered in the map.
  std::u16string name = lpName ? text::AsciiUpper(std::u16string(lpName)) : u"";
  if (!name.empty()) {
    auto it = g_namedEvents.find(name);
    if (it != g_namedEvents.end())
      if (auto existing = it->second.lock()) {
        // The call still succeeds, with a handle to the existing event; the manual-reset and
        // initial-state arguments are ignored. The last error is how a caller tells opening from
        // creating.
        LastErrorSlot() = 183;  // ERROR_ALREADY_EXISTS
        return AddHandle(existing);
      }
  }
  auto event = std::make_shared<EventObject>();
  event->manual = bManualReset != FALSE;
  event->signalled = bInitialState != FALSE;
  event->name = name;
  if (!name.empty()) g_namedEvents[name] = event;
  // Cleared so that a 183 left by an earlier call is not taken to mean that this event already
  // existed.
  LastErrorSlot() = 0;
  return AddHandle(event);
}

namespace {

// The shared body of the four event calls. It makes no entry of its own, since each of them has
// made one before calling it.
BOOL Modify(HANDLE hEvent, DWORD func) {
  auto event = Get<EventObject>(hEvent);
  if (!event) return Fail(ERROR_INVALID_HANDLE);
  switch (func) {
    case EVENT_SET:
      event->signalled = true;
      break;
    case EVENT_RESET:
      event->signalled = false;
      break;
    case EVENT_PULSE:
      event->signalled = false;
      event->pulses++;
      // A pulse leaves the event unsignalled and hands out tokens instead. With three waiters a
      // manual-reset event gets 3 and an auto-reset event 1; with none there are 0 and the pulse
      // is lost. The count is replaced, not added to, so two pulses before an auto-reset waiter
      // wakes still release one.
      event->pulseTokens = event->manual ? event->waiters : (event->waiters ? 1 : 0);
      break;
    default:
      return Fail(ERROR_INVALID_PARAMETER);
  }
  Changed();
  return TRUE;
}

}  // namespace

BOOL EventModify(HANDLE hEvent, DWORD func) {
  CESIM_ENTRY(call);
  return Modify(hEvent, func);
}

BOOL SetEvent(HANDLE hEvent) {
  CESIM_ENTRY(call);
  return Modify(hEvent, EVENT_SET);
}

BOOL ResetEvent(HANDLE hEvent) {
  CESIM_ENTRY(call);
  return Modify(hEvent, EVENT_RESET);
}

BOOL PulseEvent(HANDLE hEvent) {
  CESIM_ENTRY(call);
  return Modify(hEvent, EVENT_PULSE);
}

BOOL CloseHandle(HANDLE hObject) {
  CESIM_ENTRY(call);
  if (!RemoveHandle(hObject)) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

namespace {

// Only a thread that has not started can be suspended here; any other
// fails with ERROR_CALL_NOT_IMPLEMENTED, as cesim does not model it.
// Called from an entry, with the state lock held.
DWORD SuspendOrResume(HANDLE thread, bool suspend) {
  int before = SuspendBeforeStart(thread, suspend);
  // Zero or more is the result to hand back, -1 a bad handle, and any other negative value a
  // thread that cannot be suspended or resumed here.
  if (before >= 0) return (DWORD)before;
  SetError(before == -1 ? ERROR_INVALID_HANDLE : ERROR_CALL_NOT_IMPLEMENTED);
  return (DWORD)-1;
}

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, DWORD, LPTHREAD_START_ROUTINE lpStartAddress,
                    LPVOID lpParameter, DWORD dwCreationFlags, LPDWORD lpThreadId) {
  CESIM_ENTRY(call);
  if (call.Fails() || !lpStartAddress || dwCreationFlags != 0) {
    LastErrorSlot() = lpStartAddress ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  // The start address and parameter are captured by value, because the new thread can run after
  // this call's arguments are gone.
  HANDLE h = StartThread(
      SelfProcess(), [lpStartAddress, lpParameter] { return lpStartAddress(lpParameter); },
      StartRoutineName(lpStartAddress));
  if (lpThreadId) *lpThreadId = 0;
  return h;
}

DWORD SuspendThread(HANDLE hThread) {
  CESIM_ENTRY(call);
  return SuspendOrResume(hThread, true);
}

DWORD ResumeThread(HANDLE hThread) {
  CESIM_ENTRY(call);
  return SuspendOrResume(hThread, false);
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  CESIM_ENTRY(call);
  auto object = GetObject(hThread);
  // The kind is compared by name, so a valid handle of another kind, such as an event, is refused
  // as well.
  if (!object || std::string(object->Kind()) != "thread") return Fail(ERROR_INVALID_HANDLE);
  *lpExitCode = ThreadExitCode(hThread);
  return TRUE;
}

namespace {

// The index of the first object that releases a waiter: signalled, or pulsed
// since the waiter began; -1 when none does.
int FirstReleasing(const std::vector<std::shared_ptr<Object>>& objects,
                   const std::vector<uint64_t>& pulsesAtStart) {
  for (size_t i = 0; i < objects.size(); i++) {
    if (objects[i]->Signalled()) return (int)i;
    auto event = std::dynamic_pointer_cast<EventObject>(objects[i]);
    // Both tests are needed. Say two waiters began at pulse count 4 and an auto-reset pulse makes
    // it 5 with one token: the first takes the token, and the second sees 5 against 4 but no token
    // left, so it waits on. A waiter that begins after the pulse records 5 and cannot take the
    // token.
    if (event && event->pulses != pulsesAtStart[i] && event->pulseTokens > 0) return (int)i;
  }
  return -1;
}

}  // namespace

namespace {

DWORD Wait(Guard& call, DWORD nCount, const HANDLE* lpHandles, BOOL fWaitAll, DWORD dwMilliseconds) {
  // Waiting for all objects at once is refused along with a bad count or a null array.
  if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles || fWaitAll) {
    LastErrorSlot() = ERROR_INVALID_PARAMETER;
    return WAIT_FAILED;
  }
  // Holding shared pointers keeps the objects alive through the wait even if another thread closes
  // their handles.
  std::vector<std::shared_ptr<Object>> objects;
  std::vector<uint64_t> pulsesAtStart;
  for (DWORD i = 0; i < nCount; i++) {
    auto object = GetObject(lpHandles[i]);
    if (!object || !object->Waitable()) {
      LastErrorSlot() = ERROR_INVALID_HANDLE;
      return WAIT_FAILED;
    }
    auto event = std::dynamic_pointer_cast<EventObject>(object);
    // Objects that are not events get a 0 so that the indexes of both vectors stay in step.
    pulsesAtStart.push_back(event ? event->pulses : 0);
    if (event) event->waiters++;
    objects.push_back(object);
  }
  // The destructor lowers the waiter counts on the timeout return, on the successful return and
  // when an exception unwinds the wait.
  struct WaiterCount {
    std::vector<std::shared_ptr<Object>>& objects;
    ~WaiterCount() {
      for (auto& o : objects)
        if (auto event = std::dynamic_pointer_cast<EventObject>(o)) event->waiters--;
    }
  } counting{objects};
  bool released = WaitUntil(
      call, [&] { return FirstReleasing(objects, pulsesAtStart) >= 0; },
      DeadlineAfter(dwMilliseconds), WaitDescription(objects, lpHandles));
  if (!released) return WAIT_TIMEOUT;
  // WaitUntil tells only whether the wait was released, so the object is looked up again; the
  // lowest index wins when several would release it.
  int i = FirstReleasing(objects, pulsesAtStart);
  if (objects[i]->Signalled()) {
    objects[i]->Consume();
  } else {
    // Released by a pulse alone: one token is used up and the signalled state is left as it is.
    std::dynamic_pointer_cast<EventObject>(objects[i])->pulseTokens--;
  }
  Changed();
  return WAIT_OBJECT_0 + (DWORD)i;
}

}  // namespace

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL fWaitAll,
                             DWORD dwMilliseconds) {
  CESIM_ENTRY(call);
  return Wait(call, nCount, lpHandles, fWaitAll, dwMilliseconds);
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  CESIM_ENTRY(call);
  return Wait(call, 1, &hHandle, FALSE, dwMilliseconds);
}

void Sleep(DWORD dwMilliseconds) {
  CESIM_ENTRY(call);
  // The condition never holds, so it is the deadline that ends the sleep.
  WaitUntil(call, [] { return false; }, DeadlineAfter(dwMilliseconds),
            "Sleep(" + std::to_string(dwMilliseconds) + ")");
}

DWORD GetTickCount() {
  CESIM_ENTRY(call);
  return TickCount();
}

void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
  CESIM_ENTRY(call);
  auto* state = new CsState;
  g_criticalSections.insert(state);
  cs->Impl = state;
  cs->OwnerThread = 0;
  cs->LockCount = 0;
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  CESIM_ENTRY(call);
  // Taken out of the set before the delete, or the reset would free it a second time. The null
  // Impl afterwards makes EnterCriticalSection abort and LeaveCriticalSection return at once.
  g_criticalSections.erase(static_cast<CsState*>(cs->Impl));
  delete static_cast<CsState*>(cs->Impl);
  cs->Impl = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) {
  CESIM_ENTRY(call);
  auto* state = static_cast<CsState*>(cs->Impl);
  if (!state) {
    std::fprintf(stderr, "cesim: EnterCriticalSection on a critical section not initialised\n");
    std::abort();
  }
  DWORD self = SelfId();
  // The owner skips the wait, which it could never finish as only its own leave frees the section;
  // it just goes one level deeper.
  if (state->owner != self)
    WaitUntil(call, [state] { return state->owner == 0; }, kForever,
              "a critical section held by thread " + std::to_string(state->owner));
  state->owner = self;
  state->count++;
  // OwnerThread and LockCount are copies for whoever reads the structure; the decisions here rest
  // on the state behind Impl.
  cs->OwnerThread = self;
  cs->LockCount = state->count;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
  CESIM_ENTRY(call);
  auto* state = static_cast<CsState*>(cs->Impl);
  // A leave by a thread that does not own the section is ignored without an error.
  if (!state || state->owner != SelfId() || state->count == 0) return;
  // After two enters, the first leave takes the count from 2 to 1 and keeps the owner; the second
  // frees the section.
  if (--state->count == 0) state->owner = 0;
  cs->OwnerThread = state->owner;
  cs->LockCount = state->count;
  Changed();
}

DWORD GetCurrentThreadId() {
  CESIM_ENTRY(call);
  return SelfId();
}

DWORD GetCurrentProcessId() {
  CESIM_ENTRY(call);
  return SelfProcess();
}

// Returns the new value, as InterlockedDecrement does, while the two exchange calls return the old
// one.
LONG InterlockedIncrement(LONG volatile* p) {
  CESIM_COUNTED();
  return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedDecrement(LONG volatile* p) {
  CESIM_COUNTED();
  return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchange(LONG volatile* p, LONG v) {
  CESIM_COUNTED();
  return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST);
}

LONG InterlockedCompareExchange(LONG volatile* p, LONG exchange, LONG comperand) {
  CESIM_COUNTED();
  // On a mismatch the builtin writes the value it found into comperand, and on a match comperand
  // already equals it, so the old value is returned either way. With *p at 5, comperand 5 and
  // exchange 9 store 9 and return 5; comperand 4 stores nothing and also returns 5.
  __atomic_compare_exchange_n(p, &comperand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comperand;
}
